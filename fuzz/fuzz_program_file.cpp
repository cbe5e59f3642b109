// The program file reader: any bytes give a program, and a program written
// back reads as the same program.
#include <cstdio>
#include <cstdlib>

#include "engine/TextLines.h"
#include "show/ProgramFiles.h"
#include "show/TScene.h"

namespace {
bool Same(const ProgramFiles::TProgramText &a, const ProgramFiles::TProgramText &b)
{
    if (a.Name != b.Name || a.FadeTime != b.FadeTime || a.Scenes.size() != b.Scenes.size())
        return false;
    for (size_t k = 0; k < a.Scenes.size(); ++k) {
        const TScene &x = a.Scenes[k], &y = b.Scenes[k];
        if (x.Name != y.Name || x.FadeTime != y.FadeTime || x.AdvanceAfter != y.AdvanceAfter
            || x.ModuleIds != y.ModuleIds || x.ModuleTexts != y.ModuleTexts)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = SplitLines(QString::fromUtf8(reinterpret_cast<const char *>(data), size));
    if (lines.isEmpty())
        return 0; // the store warns of an empty file and reads nothing
    const ProgramFiles::TProgramText program = ProgramFiles::ParseProgram(lines);
    std::vector<const TScene *> scenes;
    for (const TScene &s : program.Scenes)
        scenes.push_back(&s);
    const ProgramFiles::TProgramText again =
        ProgramFiles::ParseProgram(ProgramFiles::FormatProgram(program.Name, program.FadeTime, scenes));
    if (!Same(program, again)) {
        std::fprintf(stderr, "a program written back reads differently\n");
        std::abort();
    }
    return 0;
}
