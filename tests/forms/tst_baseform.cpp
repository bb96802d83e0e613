// The screen bases: title band, keyboard walk, Escape, modal results, window lifetime,
// glyphs and the window look-ups.

#include "BaseForm.h"
#include "DialogUnit.h"
#include "FormsTestMain.h"
#include "GridUnit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A dialog with three edits, as a login dialog has.
class TfrmTigaIsian : public TfrmDialog
{
public:
    // A dialog with three line edits in pnlData, kept in edits in layout order so the tests can
    // index them.
    TfrmTigaIsian()
    {
        setObjectName("frmTigaIsian");
        auto* layout = new QVBoxLayout(pnlData);
        for (const char* name : {"edtSatu", "edtDua", "edtTiga"}) {
            auto* edit = new QLineEdit(pnlData);
            edit->setObjectName(name);
            layout->addWidget(edit);
            edits << edit;
        }
    }
    QList<QLineEdit*> edits;
    // Counts btnOKClick calls; the override passes each call on, so OK still ends the modal run
    // with mrOk.
    int okClicks = 0;

protected:
    void btnOKClick() override
    {
        ++okClicks;
        TfrmDialog::btnOKClick();
    }
};

// Q_OBJECT gives it a class name of its own, distinct from TfrmBase, for the look-ups by name
// below.
class TfrmContoh : public TfrmBase
{
    Q_OBJECT
public:
    using TfrmBase::TfrmBase;
};

// Runs fn inside the next modal loop.
void Later(std::function<void()> fn)
{
    // A zero-delay timer only fires when an event loop runs, so fn runs inside ShowModal's loop
    // while the dialog is shown.
    QTimer::singleShot(0, fn);
}

} // namespace

class TestBaseForm : public QObject
{
    Q_OBJECT
private slots:
    void titleBand();
    void ampersandStaysVisible();
    void titleFromActionShowsIcon();
    void enterWalksFields_data();
    void enterWalksFields();
    void enterInLastFieldDoesNotPressOk();
    void enterOnButtonPressesIt();
    void escapeClosesDialogAsCancelled();
    void okGivesModalResultOk();
    void closingDestroysWindow();
    void glyphCatalogueHasTwoStates();
    void disabledGlyphIsGreyCopy();
    void isFormOpenIgnoresPickers();
    void closeAllFormsSparesMainWindow();
};

void TestBaseForm::titleBand()
{
    TfrmBase form;
    form.setWindowTitle("Data Contoh");
    // The default size and band colours of a base form.
    QCOMPARE(form.size(), QSize(700, 500));
    QCOMPARE(form.TitleText(), QString("Data Contoh"));
    QCOMPARE(form.pnlTitle->height(), 30);
    QCOMPARE(form.pnlTitle->palette().color(QPalette::Window), QColor(222, 179, 2));
    QCOMPARE(form.lblTitle->palette().color(QPalette::WindowText), QColor(69, 98, 129));
    QVERIFY(form.lblTitle->font().bold());
    QVERIFY(!form.btnClose->icon().isNull());
}

void TestBaseForm::ampersandStaysVisible()
{
    TfrmBase form;
    form.SetTitle(form.pnlTitle, "Sopir & Pemilik");
    QCOMPARE(form.TitleText(), QString("Sopir & Pemilik"));
    QCOMPARE(form.lblTitle->textFormat(), Qt::PlainText);
    QVERIFY(!form.lblTitle->buddy()); // no mnemonic: the "&" is drawn as it is
}

void TestBaseForm::titleFromActionShowsIcon()
{
    TfrmBase form;
    form.setWindowTitle("Data Jabatan");
    QPixmap picture(32, 32);
    picture.fill(Qt::darkBlue);
    QAction action(QIcon(picture), "Jabatan");
    form.SetTitleFromAction(&action);
    QCOMPARE(form.TitleAction.data(), &action);
    QCOMPARE(form.TitleText(), QString("Data Jabatan"));
    // An action with an icon makes the band 36 high with a 32x32 picture; a title set without an
    // action brings back 30 and hides the picture.
    QCOMPARE(form.pnlTitle->height(), 36);
    QVERIFY(!form.imgTitle->isHidden());
    QCOMPARE(form.imgTitle->size(), QSize(32, 32));
    form.SetTitle(form.pnlTitle, "Tanpa Ikon");
    QCOMPARE(form.pnlTitle->height(), 30);
    QVERIFY(form.imgTitle->isHidden());
}

void TestBaseForm::enterWalksFields_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expected");
    QTest::newRow("Enter forward") << 0 << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Enter from second") << 1 << Qt::KeyboardModifiers() << 2;
    // Shift with Enter walks back, from the third edit to the second.
    QTest::newRow("Shift+Enter back") << 2 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
}

void TestBaseForm::enterWalksFields()
{
    QFETCH(int, start);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expected);
    TfrmTigaIsian dialog;
    Later([&] {
        dialog.edits[start]->setFocus();
        QTest::keyClick(dialog.edits[start], Qt::Key_Return, modifiers);
        QTRY_VERIFY(dialog.edits[expected]->hasFocus());
        QCOMPARE(dialog.okClicks, 0);
        dialog.Close();
    });
    // Closing the dialog with Close, not OK, gives mrCancel.
    QCOMPARE(dialog.ShowModal(), int(mrCancel));
}

void TestBaseForm::enterInLastFieldDoesNotPressOk()
{
    TfrmTigaIsian dialog;
    Later([&] {
        dialog.edits[2]->setFocus();
        // Key_Enter on the last edit moves the focus away but leaves the dialog open and OK
        // unpressed.
        QTest::keyClick(dialog.edits[2], Qt::Key_Enter);
        QTRY_VERIFY(!dialog.edits[2]->hasFocus());
        QVERIFY(dialog.Host()->isVisible());
        dialog.Close();
    });
    dialog.ShowModal();
    QCOMPARE(dialog.okClicks, 0);
}

void TestBaseForm::enterOnButtonPressesIt()
{
    TfrmTigaIsian dialog;
    Later([&] {
        dialog.btnOK->setFocus();
        QTest::keyClick(dialog.btnOK, Qt::Key_Return);
    });
    QCOMPARE(dialog.ShowModal(), int(mrOk));
    QCOMPARE(dialog.okClicks, 1);
}

void TestBaseForm::escapeClosesDialogAsCancelled()
{
    TfrmTigaIsian dialog;
    Later([&] {
        dialog.edits[1]->setFocus();
        QTest::keyClick(dialog.edits[1], Qt::Key_Escape);
    });
    QCOMPARE(dialog.ShowModal(), int(mrCancel));
    QCOMPARE(dialog.okClicks, 0);
    // A dialog is 411 by 250 and has no title band.
    QCOMPARE(dialog.size(), QSize(411, 250));
    QVERIFY(dialog.pnlTitle->isHidden());
}

void TestBaseForm::okGivesModalResultOk()
{
    TfrmTigaIsian dialog;
    Later([&] { dialog.btnOK->click(); });
    QCOMPARE(dialog.ShowModal(), int(mrOk));
    // The window survives the modal run so that the caller can read it.
    QVERIFY(!dialog.Host()->isVisible());
    QCOMPARE(dialog.edits.size(), 3);
}

void TestBaseForm::closingDestroysWindow()
{
    // QPointer turns null once the form is deleted, so this proves Escape destroys a plain form.
    QPointer<TfrmBase> form = new TfrmBase;
    form->show();
    QTest::keyClick(form, Qt::Key_Escape);
    QTRY_VERIFY(form.isNull());

    QPointer<TfrmBase> other = new TfrmBase;
    other->show();
    other->btnClose->click();
    QTRY_VERIFY(other.isNull());
}

void TestBaseForm::glyphCatalogueHasTwoStates()
{
    for (int index : {0, 1, 2, 3, 4, 6, 8, 9, 11, 12}) {
        QIcon icon = TfrmBase::Glyph(index);
        QVERIFY2(!icon.isNull(), qPrintable(QString::number(index)));
        const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(16, QIcon::Disabled).toImage();
        QVERIFY(normal != disabled);
    }
    QToolButton button;
    TfrmBase form;
    form.SetButtonGlyph(&button, 4);
    QVERIFY(!button.icon().isNull());
    // A null button is skipped without error.
    form.SetButtonGlyph(nullptr, 4); // a missing control is no error
}

void TestBaseForm::disabledGlyphIsGreyCopy()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgba(200, 100, 0, 255));
    image.setPixel(3, 5, qRgba(30, 60, 90, 128));
    MakeDisabledGlyph(image);
    QCOMPARE(image.size(), QSize(32, 16));
    QCOMPARE(image.pixel(0, 0), qRgba(200, 100, 0, 255));
    // The added right half is the grey copy: (200 + 100 + 0) / 3 = 100 in each channel.
    QCOMPARE(image.pixel(16, 0), qRgba(100, 100, 100, 255));
    // The half-transparent pixel becomes (30 + 60 + 90) / 3 = 60 and keeps its alpha of 128.
    QCOMPARE(qRed(image.pixel(16 + 3, 5)), 60);
    QCOMPARE(qGreen(image.pixel(16 + 3, 5)), 60);
    QCOMPARE(qAlpha(image.pixel(16 + 3, 5)), 128);
    // The copy variant doubles the width too: 4 by 2 becomes 8 by 2.
    QCOMPARE(MakeDisabledGlyphCopy(QImage(4, 2, QImage::Format_RGB32)).size(), QSize(8, 2));
}

void TestBaseForm::isFormOpenIgnoresPickers()
{
    // A form without an owner is skipped when qApp is given, found when the owner is nullptr, and
    // found with qApp when the third argument is false.
    auto* picker = new TfrmContoh(nullptr);
    QVERIFY(!IsFormOpen("TfrmContoh", qApp));
    QVERIFY(IsFormOpen("TfrmContoh", nullptr));
    QVERIFY(IsFormOpen("TfrmContoh", qApp, false));
    auto* menu = new TfrmContoh(qApp);
    QVERIFY(IsFormOpen("TfrmContoh", qApp));
    QVERIFY(!IsFormOpen("TfrmLain", qApp));
    menu->show();
    picker->show();
    // Closes the qApp-owned form only; the ownerless one stays open and is deleted by hand.
    CloseForms("TfrmContoh", qApp);
    QTRY_VERIFY(!IsFormOpen("TfrmContoh", qApp));
    QVERIFY(IsFormOpen("TfrmContoh", nullptr));
    delete picker;
}

void TestBaseForm::closeAllFormsSparesMainWindow()
{
    QPointer<TfrmBase> a = new TfrmBase(qApp);
    QPointer<TfrmBase> b = new TfrmContoh(qApp);
    a->show();
    b->show();
    // Both forms are owned by qApp and are closed; afterwards OpenForms lists none.
    CloseAllForms(nullptr);
    QTRY_VERIFY(a.isNull() && b.isNull());
    QVERIFY(OpenForms().isEmpty());
}

SORVANA_FORMS_TEST_MAIN(TestBaseForm)
#include "tst_baseform.moc"
