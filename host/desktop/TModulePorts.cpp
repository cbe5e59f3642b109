// Inputs that follow a module's settings (Fixture: its mode's channels). The
// record's InputCount and InputNames are read again; wires into inputs that
// went are removed, the others stay.
#include <QStringList>

#include <algorithm>

#include "TConnector.h"
#include "TDesktopView.h"
#include "TModule.h"

bool TModule::FollowRecordPorts()
{
    const TModuleRecord &r = *Record();
    const int count = std::clamp(r.InputCount, 0, MaxPorts);
    QStringList names = QString::fromUtf8(r.InputNames ? r.InputNames : "").split('|');
    bool same = count == InputCount();
    for (int i = 0; same && i < count; ++i)
        same = inputs_[static_cast<size_t>(i)]->Hint() == names.value(i);
    // A module without inputs keeps its title where buildPanel put it.
    if (same || (InputCount() == 0) != (count == 0))
        return false;
    const int top = inputs_.empty() ? (r.InputsTop < 0 ? 8 : r.InputsTop) : inputs_.front()->y();
    hoveredPort_ = pressedPort_ = nullptr;
    desktop_->Patch().SetInputCount(slot_, count);
    for (TInput *in : inputs_)
        delete in;
    inputs_.clear();
    for (int i = 1; i <= count; ++i) {
        auto *in = new TInput(this, i, names.value(i - 1));
        in->move(8 + 24 * (i - 1), top);
        inputs_.push_back(in);
    }
    Layout();
    update();
    desktop_->Canvas()->update(); // the wires
    return true;
}
