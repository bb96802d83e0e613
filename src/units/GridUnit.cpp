/*
 * Finds and closes open screens among those OpenForms() returns, matching each by its Qt class
 * name (case ignored) and by whether its owner is the given one, and builds button glyphs whose
 * disabled state is a grey, half-transparent copy of the picture. The closing functions first
 * gather QPointer guards and only then close, so a form destroyed by an earlier close is skipped.
 * Glyphs go from MakeDisabledGlyph (doubled width, grey right half) through TwoStateIcon (the
 * halves become the Normal and Disabled pixmaps) to LoadGlyph, which puts the result on a button
 * or a label.
 */
#include "GridUnit.h"

#include "BaseForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>

// ---------------------------------------------------------------- windows

namespace {
bool Matches(TfrmBase* form, const QString& className, const QObject* owner, bool sameOwner)
{
    // compare returns 0 only for equal text, so any nonzero result means another class;
    // "tfrmdatajabatan" still matches TfrmDataJabatan.
    if (className.compare(QLatin1String(form->metaObject()->className()), Qt::CaseInsensitive))
        return false;
    // With sameOwner false, a form matches for any owner other than the given one, a null owner
    // included when the given owner is not null.
    return sameOwner ? form->Owner() == owner : form->Owner() != owner;
}
} // namespace

bool IsFormOpen(const QString& className, const QObject* owner, bool sameOwner)
{
    for (TfrmBase* form : OpenForms())
        if (Matches(form, className, owner, sameOwner)) return true;
    return false;
}

void CloseForms(const QString& className, const QObject* owner, bool sameOwner)
{
    // The matches are gathered before any Close, so no close runs while OpenForms() is being
    // walked; a QPointer turns null if its form is deleted by an earlier close, and the check
    // below then skips it.
    QList<QPointer<TfrmBase>> forms;
    for (TfrmBase* form : OpenForms())
        if (Matches(form, className, owner, sameOwner)) forms << form;
    for (const QPointer<TfrmBase>& form : forms)
        if (form) form->Close();
}

// With a null mainWindow, as the tests pass it, every open form is closed.
void CloseAllForms(QWidget* mainWindow)
{
    QList<QPointer<TfrmBase>> forms;
    for (TfrmBase* form : OpenForms())
        if (form != mainWindow) forms << form;
    for (const QPointer<TfrmBase>& form : forms) {
        if (!form) continue;
        if (form->IsModal()) {
            form->Close();
        } else {
            form->Close();
            // Released once its pending events are handled, also when it refused to close.
            if (form) form->deleteLater();
        }
    }
}

// ---------------------------------------------------------------- glyphs

void MakeDisabledGlyph(QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    QImage result(w * 2, h, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    // Converting to ARGB32 lets both loops read and write every pixel as one QRgb, whatever the
    // source format.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[x];
            // A plain mean of the three channels: (200, 100, 30) sums to 330, giving grey 110; the
            // left half keeps the pixel as it was.
            const int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            out[x] = p;
            out[w + x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    image = result;
}

QImage MakeDisabledGlyphCopy(const QImage& image)
{
    QImage copy = image;
    MakeDisabledGlyph(copy);
    return copy;
}

QIcon TwoStateIcon(const QImage& image)
{
    // A null image gives an empty icon, and the doubling code is never reached.
    if (image.isNull()) return QIcon();
    const QImage both = MakeDisabledGlyphCopy(image);
    const int w = image.width();
    QIcon icon;
    // The left half of the doubled glyph, which is the unchanged picture, is the normal state.
    icon.addPixmap(QPixmap::fromImage(both.copy(0, 0, w, both.height())), QIcon::Normal);
    // The grey half is lightened a little so that it reads as disabled on any background.
    QImage grey = both.copy(w, 0, w, both.height());
    for (int y = 0; y < grey.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) / 2);
    }
    icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
    return icon;
}

void LoadGlyph(QWidget* control, const QImage& image)
{
    if (!control) return;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setIcon(TwoStateIcon(image));
        // The icon size is the picture's own size, so it is drawn unscaled; for a null picture the
        // button keeps its earlier size.
        if (!image.isNull()) button->setIconSize(image.size());
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        // Labels get the plain picture with no disabled copy; widgets of any other type are left
        // untouched.
        label->setPixmap(QPixmap::fromImage(image));
    }
}
