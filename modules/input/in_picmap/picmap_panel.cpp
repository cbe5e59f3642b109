// ImageMap's settings panel: the picture, the file name and "Update".
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "settings_box.h"
#include "picmap.h"

namespace {

// The picture when the file name leads to one inside the program's folder,
// else an empty picture.
QImage LoadPicture(const std::string &areaFileName)
{
    if (areaFileName.empty())
        return {};
    const ProgramFile file = FindProgramFile(PictureName(areaFileName));
    if (file.status != ProgramFile::Found)
        return {};
    QImage picture(QString::fromStdString(file.path));
    // The inverting pen needs 32-bit pixels.
    return picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
}

// Keeps a drawing coordinate of a hand-written area in a range QPainter takes.
int Drawable(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, -100000, 100000));
}

// The picture at its own size with an inverted circle around the centre of the
// selected area. A press selects the first area, in file order, under it.
class PictureView : public QWidget {
public:
    PictureView(QWidget *box, TDetails *d) : QWidget(box), d_(d)
    {
        move(8, 20);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void SetPicture(QImage picture)
    {
        picture_ = std::move(picture);
        composed_ = QImage(picture_.size(), QImage::Format_RGB32);
        resize(picture_.size());
        shownIndex_ = -1;
        shownSelected_ = false;
        update();
    }

    // Repaints when the selection changed since the last paint.
    void Follow()
    {
        if (d_->index != shownIndex_ || (SelectedArea(*d_) != nullptr) != shownSelected_)
            update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        shownIndex_ = d_->index;
        const Area *a = SelectedArea(*d_);
        shownSelected_ = a != nullptr;
        if (picture_.isNull())
            return;
        {
            QPainter b(&composed_);
            b.drawImage(0, 0, picture_);
            if (a) {
                const int cx = Drawable(int64_t{a->x1} + (int64_t{a->x2} - a->x1) / 2);
                const int cy = Drawable(int64_t{a->y1} + (int64_t{a->y2} - a->y1) / 2);
                b.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
                b.setPen(QColor(0, 0, 255));
                b.setBrush(Qt::NoBrush);
                b.drawEllipse(QRect(cx - 5, cy - 5, 10, 10));
                b.setCompositionMode(QPainter::CompositionMode_SourceOver);
                b.fillRect(cx, cy, 1, 1, QColor(0, 0, 255));
            }
        }
        QPainter(this).drawImage(0, 0, composed_);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        const QPoint at = e->position().toPoint();
        const int32_t hit = AreaAt(*d_, at.x(), at.y());
        if (hit < 0)
            return; // outside every area: nothing changes
        d_->index = hit;
        Follow();
    }

private:
    TDetails *d_;
    QImage picture_;
    QImage composed_;
    int32_t shownIndex_ = -1;
    bool shownSelected_ = false;
};

} // namespace

struct MapSettings : gx::panel::TSettingsBox {
    QPointer<PictureView> picture;
    QPointer<QLineEdit> name;
};

void ShowMapSettings(TDetails *d, void *parentWindow)
{
    HideMapSettings(d);
    auto *parent = static_cast<QWidget *>(parentWindow);
    if (!parent)
        return;
    QGroupBox *box = gx::panel::NewCaptionedBox(parent, QStringLiteral("ImageMap Control"));
    auto *picture = new PictureView(box, d);

    gx::panel::AddLabel(box, "Filename:", 528, 20);
    QLineEdit *name = gx::panel::AddEdit(box, d->fileName, 528, 40, 160);
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(528, 70, 160, update->sizeHint().height());
    QObject::connect(update, &QPushButton::clicked, box, [d, name] {
        d->fileName = name->text().toStdString();
        d->index = 0;
        ReloadAreas(d);
        RedrawMap(d, true);
    });

    d->settings = new MapSettings{box, picture, name};
    picture->SetPicture(LoadPicture(d->fileName));
    box->show();
}

void HideMapSettings(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->settings);
}

void RedrawMap(TDetails *d, bool reloadPicture)
{
    if (!d->settings || !d->settings->picture)
        return;
    if (reloadPicture) {
        if (d->settings->name)
            d->settings->name->setText(QString::fromStdString(d->fileName));
        d->settings->picture->SetPicture(LoadPicture(d->fileName));
        return;
    }
    d->settings->picture->Follow();
}
