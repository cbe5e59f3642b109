/*
 * The callbacks write into one shared instance, where a later request of the same kind overwrites
 * the earlier one; ResolveProgram wraps a program value into a valid index.
 */
#include "THostRequests.h"

THostRequests &THostRequests::Instance()
{
    static THostRequests requests;
    return requests;
}

void THostRequests::Reset()
{
    *this = THostRequests();
}

int THostRequests::ResolveProgram(int32_t value, bool absolute, int current, int count)
{
    if (count <= 0)
        return -1;
    // Widened to 64 bits so that a large offset cannot overflow the sum.
    int64_t target = absolute ? value : static_cast<int64_t>(current) + value;
    target %= count;
    // The remainder keeps the sign of target: offset -3 from program 1 of 5 gives -2, and adding 5
    // makes it 3.
    if (target < 0)
        target += count;
    return static_cast<int>(target);
}

void THostRequests::LoadDesktopCallback(const char *fileName)
{
    Instance().PendingDesktop = QString::fromUtf8(fileName ? fileName : "");
}

void THostRequests::NextSceneCallback()
{
    Instance().NextScene = true;
}

void THostRequests::NextProgramCallback()
{
    SelectProgramCallback(1, 0);
}

void THostRequests::SetFadeTimeCallback(int32_t milliseconds)
{
    Instance().FadeTimeReport = milliseconds;
}

void THostRequests::SelectProgramCallback(int32_t indexOrOffset, TGxBool absolute)
{
    TProgramRequest &p = Instance().Program;
    p.Pending = true;
    p.Value = indexOrOffset;
    p.Absolute = absolute != 0;
}
