// What the hardware tests share: an environment variable set for one scope,
// the emulated parallel port, waiting on conditions, and reading the panel a
// module builds.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gxtest {

// Sets (or, with nullopt, removes) an environment variable until destroyed.
class ScopedEnv {
public:
    ScopedEnv(const char *name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// GLIMMERAX_PARPORT_EMU pointed at a fresh folder for the object's life.
class EmulatedPort {
public:
    EmulatedPort();
    std::string Folder() const { return dir_.path().toStdString(); }
    std::string File() const { return Folder() + "/parport0"; }
    // Data, status and control as the file holds them now.
    std::array<uint8_t, 3> Registers() const;
    void Set(uint8_t data, uint8_t status, uint8_t control) const;
    // Makes the write log; Log answers its lines and empties it.
    void StartLog() const;
    std::vector<std::string> TakeLog() const;

private:
    QTemporaryDir dir_;
    ScopedEnv env_;
};

// Runs the event loop until pred holds or ms pass.
bool WaitFor(const std::function<bool()> &pred, int ms = 5000);

// Writes text into path, making its folders.
void WriteFile(const std::string &path, const std::string &text);
std::string ReadFile(const std::string &path);

// The items of the one drop-down list in a shown settings panel.
QStringList ListItems(QWidget &parent);
QComboBox *OnlyList(QWidget &parent);

} // namespace gxtest

namespace gxtest {

// "1|" for each wired port of count, "|" for the others.
std::string Wired(int count, const std::vector<int> &wired);

class ModuleInstance;
// A ParallelPort input's nine outputs as a string of 0 (sent 0) and 1 (sent
// 5119); any other value fails the test.
std::string PinString(ModuleInstance &m);

} // namespace gxtest
