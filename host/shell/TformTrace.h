// The trace window: times each pass of the top-level desktop and logs its start
// and end while "Run" is ticked.
#pragma once

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstdint>

class TformTrace : public QWidget {
    Q_OBJECT
public:
    explicit TformTrace(QWidget *parent = nullptr);

    void PassStart();
    void Log(const QString &text);
    // Answers the pass's duration in milliseconds.
    double PassEnd();

    bool Running() const { return run_->isChecked(); }
    void SetRunning(bool on) { run_->setChecked(on); }
    QString Shown() const { return memo_->toPlainText(); }

    // "<ms, shortest form, padded with 0 to 16 characters> ms <text>"
    static QString LogLine(double ms, const QString &text);

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent *) override;

private:
    QPlainTextEdit *memo_;
    QCheckBox *run_;
    QString log_;
    uint64_t startNs_ = 0;
};
