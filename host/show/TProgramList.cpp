/*
 * Setters store a value, then call the matching virtual hook so that a window can follow;
 * TakeFadeTime skips the hook and calls FadeTimeEdited instead.
 */
#include "TProgramList.h"

#include <algorithm>

void TProgramList::SetNames(const QStringList &names, int select)
{
    // The names go in first because Select checks the position against them.
    names_ = names;
    NamesChanged();
    Select(select);
}

void TProgramList::SetCurrent(int position)
{
    if (position == current_)
        return;
    current_ = position;
    CurrentChanged();
}

void TProgramList::Select(int position)
{
    TakeSelection(position);
    SelectionChanged();
}

void TProgramList::SetFadeTime(int ms)
{
    fadeTime_ = std::clamp(ms, 0, 32767);
    OptionsChanged();
}

void TProgramList::TakeFadeTime(int ms)
{
    fadeTime_ = ms;
    if (FadeTimeEdited)
        FadeTimeEdited();
}
