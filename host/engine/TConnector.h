// Ports of a module: TInput and TOutput, both TConnector. A port is a 17 x 17
// square that shows the data flow (fill colour and a number) and is the handle
// for making and removing wires.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "TPatch.h"

class TModule;
class TDesktopView;
class TOutput;

class TConnector : public QWidget {
    Q_OBJECT
public:
    TConnector(TModule *owner, int index, const QString &hint);

    TModule *Module() const { return module_; }
    TDesktopView *Desktop() const;
    int Index() const { return index_; }
    // The last value the pass showed on this port (the patch keeps it).
    uint16_t Value() const;
    virtual bool IsInput() const = 0;

    // New value from the pass; repaints as the graphics interval allows.
    void SetValue(uint16_t v);
    // Idle fill, no number.
    void ResetDisplay();
    void SetOutlineRed(bool red);
    const QString &Text() const { return text_; }
    QColor FillColor() const { return fill_; }

    virtual void Disconnect() = 0;
    virtual void Highlight() = 0;
    virtual void Unhighlight() = 0;
    virtual void ShowStatus();

    // Display text of a value in a scale (512, 256, 128, 100; other: none).
    static QString ScaleText(uint16_t v, int scale);
    // The same as a number; -1 for no text.
    static int ScaleNumber(uint16_t v, int scale);

    QColor IdleColor{Qt::gray};
    QColor ActiveColor{Qt::white};

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;

private:
    void showValue();

    TModule *module_;
    int index_;
    uint16_t value_ = 0;
    QString text_;
    int number_ = -1; // what text_ shows; -1 = none
    QColor fill_;
    bool red_ = false;
    uint64_t lastPaint_ = 0;
    bool dragging_ = false;
};

class TInput : public TConnector {
    Q_OBJECT
public:
    TInput(TModule *owner, int index, const QString &hint);
    bool IsInput() const override { return true; }
    // The output wired to this input, or null.
    TOutput *Source() const;
    void Disconnect() override;
    void Highlight() override;
    void Unhighlight() override;
    void ShowStatus() override;
};

class TOutput : public TConnector {
    Q_OBJECT
public:
    TOutput(TModule *owner, int index, const QString &hint);
    bool IsInput() const override { return false; }
    bool Connected() const { return wire().Wired(); }
    TModule *Target() const;
    int TargetInput() const { return wire().Port; }
    TInput *TargetPort() const;

    // Wires this output to input `input` (1-based) of target; drops an old wire.
    void Connect(TModule *target, int input);
    void Disconnect() override;
    void Highlight() override;
    void Unhighlight() override;
    void ShowStatus() override;

private:
    const TPortRef &wire() const;
};
