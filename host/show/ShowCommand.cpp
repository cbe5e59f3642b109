/*
 * Runs the command and passes a caught error's text to TErrorReports: display() for EGlimmerax,
 * what() after "Exception: " for other standard exceptions.
 */
#include "ShowCommand.h"

#include "engine/GxError.h"
#include "engine/TErrorReports.h"

void RunShowCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const EGlimmerax &e) {
        TErrorReports::Report(QString::fromStdString(e.display()));
    } catch (const std::exception &e) {
        TErrorReports::Report(QString("Exception: ") + e.what());
    }
}
