// "Share tempo via Link": beatscan as a peer of the Ableton Link session on the
// local network, leading it from the music it hears. Each announced beat
// proposes the detected tempo and puts the session's nearest whole beat at
// that moment (a jump of more than a quarter beat only once two beats in a row
// agree on it). The check box lives in the window; its state is kept with the
// other settings ("sharelink"), off by default. Link runs its own threads;
// nothing here waits on the network.
#pragma once

#include <memory>

class QCheckBox;
class QWidget;

class TLinkLeader {
public:
    // Adds the check box to the window, showing the stored state, and joins
    // the session if it is on.
    explicit TLinkLeader(QWidget *window);
    ~TLinkLeader();
    TLinkLeader(const TLinkLeader &) = delete;
    TLinkLeader &operator=(const TLinkLeader &) = delete;

    // A beat announced now with the detected tempo (BPM x 10, 0 = none yet).
    void Beat(int tempo);
    bool Sharing() const { return session_ != nullptr; }
    // Stores the check box's state.
    void Save() const;

private:
    void Share(bool on);

    struct TSession;
    std::unique_ptr<TSession> session_;
    QCheckBox *box_ = nullptr;
};
