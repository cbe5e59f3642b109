// What the Program Manager shows of the programs: their names, the selected
// one, the program fade time and the two switches. The program store keeps
// them here, so that programs switch without the window; the window shows
// them and takes the user's edits back.
#pragma once

#include <QStringList>

#include <functional>

class TProgramList {
public:
    virtual ~TProgramList() = default;

    void SetNames(const QStringList &names, int select);
    const QStringList &Names() const { return names_; }
    // Position selected, -1 for none.
    int Selected() const { return selected_; }
    void Select(int position);
    // The program that is running (marked in the list), -1 for none.
    int Current() const { return current_; }
    void SetCurrent(int position);

    // The fade time (0 to 32767 ms) and the two switches.
    int FadeTime() const { return fadeTime_; }
    void SetFadeTime(int ms);
    bool Override() const { return override_; }
    bool NoAutomaticSwitch() const { return noSwitch_; }

    // The user changed the fade time.
    std::function<void()> FadeTimeEdited;

protected:
    // What a window showing the programs follows.
    virtual void NamesChanged() {}
    virtual void SelectionChanged() {}
    virtual void OptionsChanged() {}
    virtual void CurrentChanged() {}
    // The window's own edits, taken without being shown back.
    void TakeSelection(int position) { selected_ = position >= 0 && position < names_.size() ? position : -1; }
    void TakeFadeTime(int ms);
    void TakeOverride(bool on) { override_ = on; }
    void TakeNoAutomaticSwitch(bool on) { noSwitch_ = on; }

private:
    QStringList names_;
    int selected_ = -1;
    int current_ = -1;
    int fadeTime_ = 0;
    bool override_ = false;
    bool noSwitch_ = false;
};
