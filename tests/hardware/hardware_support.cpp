/*
 * Gives the hardware tests surroundings they control and readers for what a module did there. The
 * emulated port is a file of three bytes in a temporary folder, which an environment variable
 * names for as long as the port object lives. Tests change or read that file while the module
 * works on it, and waiting keeps the Qt event loop turning.
 */
#include "hardware_support.h"
#include "module_harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gxtest {

ScopedEnv::ScopedEnv(const char *name, std::optional<std::string> value) : name_(name)
{
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char *old = std::getenv(name))
        old_ = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    // An empty old_ means the variable was not set, so it is removed, not left as an empty string.
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

// dir_ is declared before env_, so the folder exists before its path is exported and outlasts the
// variable at the end.
EmulatedPort::EmulatedPort() : env_("GLIMMERAX_PARPORT_EMU", dir_.path().toStdString()) {}

std::array<uint8_t, 3> EmulatedPort::Registers() const
{
    std::array<uint8_t, 3> r{};
    const std::string bytes = ReadFile(File());
    // A missing or short file leaves the remaining registers at 0.
    for (size_t i = 0; i < 3 && i < bytes.size(); ++i)
        r[i] = static_cast<uint8_t>(bytes[i]);
    return r;
}

void EmulatedPort::Set(uint8_t data, uint8_t status, uint8_t control) const
{
    const char bytes[3] = {static_cast<char>(data), static_cast<char>(status), static_cast<char>(control)};
    // In place, as a tool beside the show would.
    const int fd = open(File().c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes, 3, 0), 3);
    close(fd);
}

void EmulatedPort::StartLog() const
{
    WriteFile(Folder() + "/parport0.log", "");
}

std::vector<std::string> EmulatedPort::TakeLog() const
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(Folder() + "/parport0.log"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    StartLog();
    return lines;
}

bool WaitFor(const std::function<bool()> &pred, int ms)
{
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds succeeds even with ms
    // 0.
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void WriteFile(const std::string &path, const std::string &text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

QComboBox *OnlyList(QWidget &parent)
{
    const auto lists = parent.findChildren<QComboBox *>();
    // None or several lists both give nullptr, which ListItems turns into an empty result.
    return lists.size() == 1 ? lists.front() : nullptr;
}

QStringList ListItems(QWidget &parent)
{
    QStringList items;
    if (QComboBox *list = OnlyList(parent))
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
    return items;
}

} // namespace gxtest

namespace gxtest {

std::string Wired(int count, const std::vector<int> &wired)
{
    std::string list;
    // Ports count from 1: count 3 with ports 1 and 3 wired gives "1||1|".
    for (int k = 1; k <= count; ++k)
        list += std::find(wired.begin(), wired.end(), k) != wired.end() ? "1|" : "|";
    return list;
}

std::string PinString(ModuleInstance &m)
{
    std::string pins;
    for (int o = 1; o <= 9; ++o) {
        // Each output gets a fresh block of 77, neither allowed value, so an output that writes
        // nothing fails the check below.
        TValueBlock block = Block(77);
        EXPECT_TRUE(m.action(0, o, block));
        const uint16_t v = block.Values[0];
        EXPECT_TRUE(v == 0 || v == 5119) << "output " << o << " sent " << v;
        pins += v ? '1' : '0';
    }
    return pins;
}

} // namespace gxtest
