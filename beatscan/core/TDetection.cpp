/*
 * Translates detection modes to and from their command-line names; an unknown name leaves the
 * caller's mode untouched.
 */
#include "TDetection.h"

bool ParseDetectionMode(const std::string &name, TDetectionMode &mode)
{
    if (name == "spec") {
        mode = TDetectionMode::Bass;
        return true;
    }
    if (name == "tracker") {
        mode = TDetectionMode::Tracker;
        return true;
    }
    return false;
}

const char *DetectionModeName(TDetectionMode mode)
{
    return mode == TDetectionMode::Tracker ? "tracker" : "spec";
}
