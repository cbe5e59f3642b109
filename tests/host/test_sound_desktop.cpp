// The sound demo in the real program, headless, hearing the drum loop through
// the file device: a NetworkServer added to a copy of the demo publishes the
// spectra of both channels, and a plain TCP client reads them.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <memory>

#include "../modules/net_support.h"
#include "reserved_port.h"

namespace {

// A desktop file's lines, with modules and wires added the way the file holds them.
class TDesktopLines {
public:
    explicit TDesktopLines(const QString &text) : lines_(text.split("\r\n")) {}
    int Modules() const { return lines_[1].toInt(); }
    // Appends a module line; its link section holds `outputs` empty lines.
    int Add(const QString &moduleLine, int outputs)
    {
        const int n = Modules();
        lines_.insert(2 + n, moduleLine);
        lines_[1] = QString::number(n + 1);
        const int end = SectionLine(n);
        lines_.insert(end, QString::number(outputs));
        for (int k = 0; k < outputs; ++k)
            lines_.insert(end + 1 + k, QString());
        return n;
    }
    void Wire(int from, int output, int to, int input)
    {
        lines_[SectionLine(from) + output] = QString("%1|%2").arg(to).arg(input);
    }
    QString Text() const { return lines_.join("\r\n"); }
    QString Module(int k) const { return lines_[2 + k]; }

private:
    // The count line of module k's link section (or where the next one would go).
    int SectionLine(int k) const
    {
        int p = 2 + Modules();
        for (int j = 0; j < k; ++j)
            p += lines_[p].toInt() + 1;
        return p;
    }
    QStringList lines_;
};

// Reads value units (channel, 0, value low, value high) from the NetworkServer
// until channels 1 and 2 have both been above 0; answers each channel's loudest.
std::map<int, int> ReadUntilBothChannelsSound(uint16_t port, int patienceMs)
{
    std::map<int, int> loudest;
    std::unique_ptr<gxtest::net::RawClient> client;
    std::string pending;
    gxtest::net::PumpUntil(
        [&] {
            if (!client || !client->Connected() || client->Ended()) {
                client = std::make_unique<gxtest::net::RawClient>(port); // the host may still be starting
                pending.clear();
                return false;
            }
            pending += client->Take();
            size_t used = 0;
            for (; pending.size() - used >= 4; used += 4) {
                const auto *u = reinterpret_cast<const unsigned char *>(pending.data() + used);
                loudest[u[0]] = std::max(loudest[u[0]], u[2] | (u[3] << 8));
            }
            pending.erase(0, used);
            return loudest[1] > 0 && loudest[2] > 0;
        },
        patienceMs);
    return loudest;
}

TEST(SoundDesktop, TheDemoHearsTheDrumLoopHeadless)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile demo(QString(GX_BIN_DIR) + "/desktop/sound.gxd");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    TDesktopLines desktop(QString::fromLatin1(demo.readAll()));
    ASSERT_TRUE(desktop.Module(1).startsWith("proc_fork.dll") && desktop.Module(2).startsWith("proc_fork.dll"))
        << "the demo's Splits of the left and right spectrum moved";
    // Output 3 of each Split is free: the left spectrum to channel 1, the right to 2.
    const gxtest::ReservedPort reserved;
    ASSERT_NE(reserved.Number(), 0);
    const uint16_t port = reserved.Number();
    const int server = desktop.Add(QString("out_netsend.dll|600|600|9999|||,||%1,").arg(port), 0);
    desktop.Wire(1, 3, server, 1);
    desktop.Wire(2, 3, server, 2);
    const QString file = home.path() + "/sound.gxd";
    QFile copy(file);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(desktop.Text().toLatin1());
    copy.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path());
    env.insert("GLIMMERAX_AUDIO_FILE", QString(GX_BIN_DIR) + "/desktop/drums.wav");
    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.setProcessEnvironment(env);
    host.start(QString(GX_BIN_DIR) + "/glimmerax", {"--headless", file});
    ASSERT_TRUE(host.waitForStarted(10000));

    const std::map<int, int> values = ReadUntilBothChannelsSound(port, 30000);
    ::kill(static_cast<pid_t>(host.processId()), SIGTERM);
    ASSERT_TRUE(host.waitForFinished(15000));
    const std::string output = host.readAll().toStdString();
    EXPECT_GT(values.count(1) ? values.at(1) : 0, 0) << output;
    EXPECT_GT(values.count(2) ? values.at(2) : 0, 0) << output;
    EXPECT_EQ(host.exitCode(), 0) << output;
    EXPECT_EQ(output.find("no sound"), std::string::npos) << output;
    EXPECT_NE(output.find("sound.gxd (19 modules)"), std::string::npos) << output;
}

} // namespace
