// paintBoxHistory: one column per tick, the threshold in green behind the
// smoothed bass level in red, a black tick under each beat, a blue cursor.
#pragma once

#include <QImage>
#include <QWidget>

class THistoryGraph : public QWidget {
    Q_OBJECT
public:
    explicit THistoryGraph(QWidget *parent = nullptr);

    void AddColumn(int threshold, int level, bool beat);
    void Clear();
    int Column() const { return column_; }
    const QImage &Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage image_;
    int column_ = 0;
};
