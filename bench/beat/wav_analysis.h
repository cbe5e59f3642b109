// A sound file stepped through for analysis, read with libsndfile and
// transformed with FFTW, answering FFTs as the audio capture library does.
#pragma once

#include <memory>
#include <string>

#include "gx_audio.h"

namespace beatbench {

std::unique_ptr<gx::audio::TFileAnalysis> OpenWav(const std::string &path, std::string *error);

} // namespace beatbench
