/*
 * Measures passes with a steady clock and gathers log lines in a string that reaches the text box
 * when the pass ends. The expected order is PassStart, some Log calls, then PassEnd; the duration
 * is measured even while "Run" is unticked.
 */
#include "TformTrace.h"

#include <QCloseEvent>
#include <QLocale>
#include <QVBoxLayout>

#include <chrono>

namespace {
uint64_t nowNs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
} // namespace

TformTrace::TformTrace(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle("Trace");
    resize(420, 300);
    auto *layout = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setReadOnly(true);
    run_ = new QCheckBox("Run", this);
    layout->addWidget(memo_);
    layout->addWidget(run_);
    connect(run_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            log_.clear();
    });
}

QString TformTrace::LogLine(double ms, const QString &text)
{
    // For example 12.5 gives "12.5" and twelve zeros, which lines up the texts that follow.
    QString number = QString::number(ms, 'g', QLocale::FloatingPointShortest);
    while (number.size() < 16)
        number += '0';
    return number + " ms " + text + "\n";
}

void TformTrace::PassStart()
{
    // With "Run" off the old log stays, so the last recorded pass remains readable.
    if (Running())
        log_.clear();
    startNs_ = nowNs();
}

void TformTrace::Log(const QString &text)
{
    if (Running())
        log_ += LogLine(nowNs() / 1e6, text);
}

double TformTrace::PassEnd()
{
    const double elapsed = (nowNs() - startNs_) / 1e6;
    // Replacing the text resets the cursor and scroll position, so an unchanged log is left alone.
    if (memo_->toPlainText() != log_)
        memo_->setPlainText(log_);
    return elapsed;
}

void TformTrace::closeEvent(QCloseEvent *e)
{
    e->accept();
    emit Closed();
}
