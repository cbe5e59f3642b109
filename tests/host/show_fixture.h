// Programs and scenes tests: the real main window (clock paused, so only the
// test runs ticks), a temporary folder for desktop and program files, and
// scripted answers for questions and input boxes.
#pragma once

#include <QCheckBox>
#include <QDir>
#include <QSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>

#include "engine/THostRequests.h"
#include "engine/TProcessingClock.h"
#include "host_fixture.h"
#include "shell/TformFindModule.h"
#include "shell/TformGlimmerax.h"
#include "show/TDesktopDocument.h"
#include "show/TProgramStore.h"
#include "show/TformProgramManager.h"
#include "show/TformSceneManager.h"

class ShowTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        THostRequests::Instance().Reset();
        window = std::make_unique<TformGlimmerax>(TestAppDir());
        window->Session().Clock().SetPaused(true);
        store().Confirm = [this](const QString &caption, const QString &text) {
            questions << caption + ": " + text;
            if (answers.empty())
                return false;
            const bool yes = answers.front();
            answers.pop_front();
            return yes;
        };
        store().AskText = [this](const QString &caption, const QString &prompt, const QString &value) {
            prompts << caption + ": " + prompt + " [" + value + "]";
            if (texts.empty())
                return value;
            const QString t = texts.front();
            texts.pop_front();
            return t;
        };
        scenes().AskText = store().AskText;
        ClearProbeCalls();
    }
    void TearDown() override
    {
        window.reset();
        THostRequests::Instance().Reset();
        HostTest::TearDown();
    }

    TProgramStore &store() { return window->Session().Programs(); }
    TformSceneManager &scenes() { return store().SceneManager(); }
    TformProgramManager &programs() { return store().ProgramManager(); }
    TDesktopView *view() { return window->Desktop(); }
    QString path(const QString &name) const { return dir.path() + "/" + name; }

    // A module on the window's desktop, opened with a settings text.
    TModule *place(const QString &fileName, const QString &settingsText = QString())
    {
        TModule *m = view()->AddModule(10, 10, true, view()->NewModuleId(), fileName);
        if (!settingsText.isNull())
            m->Ops().open(m->Record(), settingsText.toUtf8().constData());
        return m;
    }
    // A scene probe on the window's desktop, taking part in scenes.
    TModule *sceneProbe(const QString &label, bool used = true)
    {
        TModule *m = view()->AddModule(10, 10, true, view()->NewModuleId(), "test_scene.dll");
        m->Ops().open(m->Record(), (label + ",,").toUtf8().constData());
        m->SetUsedForScene(used);
        return m;
    }
    // Sets what the probe's savescene answers (records an openscene call).
    static void setState(TModule *m, const QString &state)
    {
        m->Ops().openscene(m->Record(), state.toUtf8().constData(), 0, 0);
    }
    // The openscene calls since the last ClearProbeCalls, "label=text@fade".
    static QStringList recalls()
    {
        QStringList out;
        for (const ProbeCall &c : ProbeCalls())
            if (c.inConn == "openscene")
                out << QString("%1=%2@%3").arg(QString::fromStdString(c.label), QString::fromStdString(c.outConn))
                           .arg(c.input);
        return out;
    }
    static QString fileText(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
    }
    static void writeText(const QString &file, const QString &text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Runs Ctrl+F with `typed` typed into the field, then Enter.
    void find(const QString &typed)
    {
        window->RunFindDialog = [typed](TformFindModule &dialog) {
            QTest::keyClicks(dialog.Field(), typed);
            QTest::keyClick(dialog.Field(), Qt::Key_Return);
            return dialog.result() == QDialog::Accepted;
        };
        window->EditCommands().FindModule();
    }
    // Saves the desktop as show.gxd in the temporary folder.
    QString saveAs(const QString &name = "show.gxd")
    {
        window->Session().Document().SaveDesktopAs(path(name));
        return path(name);
    }

    QTemporaryDir dir;
    std::unique_ptr<TformGlimmerax> window;
    QStringList questions;
    std::deque<bool> answers;
    QStringList prompts;
    std::deque<QString> texts;
};
