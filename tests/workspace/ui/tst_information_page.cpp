/*
 * Builds the information page and its About and licence dialogs as real widgets and checks their
 * wording, order, layout, colours and ways of closing. Widgets are found by object name or
 * accessible name, so those names are part of what the tests rely on. Dialogs that block while
 * open are examined from a timer that fires inside their event loop; the others are created, shown
 * and driven from the test itself. The asset root is shared by the whole process: it is set before
 * the first test, and a test that points it at an empty folder puts the earlier one back.
 */
#include "support/painted_pixels.h"
#include "support/test_registry.h"

#include "common/asset_paths.h"
#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "workspace/survey_model.h"
#include "workspace/ui/information_dialogs.h"
#include "workspace/ui/information_page.h"
#include "workspace/ui/uncertainty_settings_editor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <functional>
#include <memory>

using namespace keltora;

namespace {

// Keeps the order of the labels, so comparing the result with a list checks the sequence as well
// as the words.
QStringList texts(const QList<QLabel*>& labels)
{
    QStringList result;
    for (const QLabel* label : labels)
        result << label->text();
    return result;
}

// The labels of the page named `objectName`, in the order the page shows them.
QList<QLabel*> labelsNamed(const QWidget* root, const QString& objectName)
{
    // The search goes through all levels, a parent before its children and siblings in the order
    // they are held by their parent. That equals the order on screen as long as the page creates
    // its labels from top to bottom; a layout that places them differently would not show up here.
    return root->findChildren<QLabel*>(objectName);
}

// Finds a card by its accessible name, not by its title label, so a card whose accessible name
// differs from its heading is not found. Gives null when no card matches.
QWidget* sectionTitled(const QWidget* root, const QString& title)
{
    for (QWidget* card : root->findChildren<QWidget*>(QStringLiteral("informationSection")))
        if (card->accessibleName() == title)
            return card;
    return nullptr;
}

QString labelText(const QWidget* root, const QString& objectName)
{
    const auto* label = root->findChild<QLabel*>(objectName);
    return label ? label->text() : QString();
}

// Gives the button only when the dialog has exactly one push button and its text is exactly
// "Close". A second button, or a mnemonic such as "&Close", gives null, so checking the result for
// null also checks that the dialog offers nothing else to press.
QPushButton* closeButton(const QWidget* dialog)
{
    const auto buttons = dialog->findChildren<QPushButton*>();
    return buttons.size() == 1 && buttons.first()->text() == QLatin1String("Close") ? buttons.first() : nullptr;
}

// Reads without text mode, so line endings reach the comparison as they are in the file. A file
// that cannot be opened gives an empty string, which a test has to rule out before it compares
// anything with the result.
QString readAsset(const QString& relativePath)
{
    QFile file(assetPath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Runs `inspect` on the modal dialog that `show` opens, from inside its event loop, and closes
// the dialog afterwards even when the inspection failed, so `show` always returns.
void whileModal(const std::function<void()>& show, const std::function<void(QDialog*)>& inspect, bool* inspected)
{
    *inspected = false;
    // The timer lives on the stack. That is enough because `show` blocks while the dialog is open;
    // if `show` returns without opening one, the timer dies with this function, the inspection
    // never runs and `*inspected` stays false.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A guarded pointer, because the inspection may close the dialog and it may be destroyed
        // before control comes back here; the pointer is then null instead of dangling.
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // A failing QVERIFY or QCOMPARE inside `inspect` returns from that lambda alone. The
        // failure is therefore read from the test's state afterwards, and the caller learns of it
        // through `*inspected`.
        inspect(dialog);
        *inspected = !QTest::currentTestFailed();
        // An inspection that pressed Close has already hidden the dialog and nothing is left to
        // do. Otherwise rejecting it ends its event loop, without which `show` would block
        // forever.
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    // Has to start before `show`, which does not return until the dialog is closed.
    timer.start(50);
    show();
}

// A button press as the X server sends it, core or XInput 2 form, at a root position.
QByteArray x11Press(bool xinput2, quint32 window, QPoint root, quint32 button)
{
    // Bytes not written below stay zero. The highest field ends at byte 44, within the 64
    // allotted.
    QByteArray bytes(64, '\0');
    // The type of `value` decides how many bytes are written, so the casts below are part of the
    // layout: a quint32 where a quint16 belongs would overwrite the next field. Copying bytes
    // keeps the machine's own byte order and needs no alignment.
    auto put = [&bytes](int offset, auto value) { std::memcpy(bytes.data() + offset, &value, sizeof value); };
    if (xinput2) {
        put(0, quint8(35)); // generic event
        put(1, quint8(131)); // the extension's opcode, whatever the server gave it
        put(8, quint16(4)); // XI_ButtonPress
        // XInput 2 carries the button as a 32-bit detail, while the core event has a single byte
        // for it at offset 1.
        put(16, button);
        put(24, window);
        // XInput 2 positions are 16.16 fixed point, so x = 25 is stored as 25 × 65536 = 1638400.
        // The offsets are those of xcb's structure in memory: xcb inserts its own four-byte
        // sequence number after the first 32 bytes, which moves the root position to 36 and 40.
        put(36, qint32(root.x() * 65536));
        put(40, qint32(root.y() * 65536));
    } else {
        put(0, quint8(4)); // core ButtonPress
        put(1, quint8(button));
        put(12, window);
        // Core events hold the position as signed 16-bit whole pixels, with no fraction.
        put(20, qint16(root.x()));
        put(22, qint16(root.y()));
    }
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in `_data`
// supplies the rows for the slot of the same name. Helpers such as `mainWindow` must stay outside
// the slots section, or Qt Test could take them for tests.
class InformationPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void headingsAndSectionsInOrder();
    void paragraphTexts_data();
    void paragraphTexts();
    void everyParagraphIsSelectable();
    void uncertaintySettingsFollowTheirStatement();
    void uncertaintyBoxesAreDrawnAsThePageIs();
    void sectionCard();
    void cardsFillTheWidthAndLogoIsCentred();
    void missingLogoShowsNothing();

    void aboutDialog();
    void aboutDialogNeverWiderThan380();
    void showAboutDialogIsModal();

    void licenseDialogShowsTheAgreement();
    void missingAgreementOpensNothing();
    void licenseDialogNeedsItsParent();

    void clickOutsideCloses_data();
    void clickOutsideCloses();
    void windowSystemPressOutsideCloses_data();
    void windowSystemPressOutsideCloses();

private:
    // A wide main window to put dialogs on.
    std::unique_ptr<QWidget> mainWindow();
};

// When a check fails here, Qt Test runs none of the test functions, so a build without its assets
// gives one clear message instead of many failures about missing logos and texts.
void InformationPageTest::initTestCase()
{
    // Comes before the check below, since `assetPath` resolves against this root.
    setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
    QVERIFY2(QFile::exists(assetPath(QStringLiteral("assets/legal/eula_en.txt"))), "build the keltora_assets target");
}

// Gives null when the window never appears. QVERIFY cannot be used in a function that returns a
// value, so each caller checks the result itself.
std::unique_ptr<QWidget> InformationPageTest::mainWindow()
{
    auto window = std::make_unique<QWidget>();
    // Wide enough that a dialog holding the 700-pixel licence box still leaves part of the window
    // uncovered for the tests that click outside.
    window->setGeometry(20, 20, 1600, 800);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void InformationPageTest::headingsAndSectionsInOrder()
{
    InformationPage page;
    QStringList shown;
    // Headings and section titles are gathered in one pass, so the list also proves which heading
    // each section comes under. The "# " prefix tells the two kinds apart, and labels with other
    // names are passed over.
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->objectName() == QLatin1String("informationHeading"))
            shown << QStringLiteral("# ") + label->text();
        else if (label->objectName() == QLatin1String("informationSectionTitle"))
            shown << label->text();
    }
    const QStringList expected {
        "# ABOUT KELTORA",
        "Keltora Professional",
        "About",
        "# DRAFT SURVEY CALCULATION BASIS",
        "Method and scope",
        "1. Draft readings and keel datum",
        "2. Draft-mark offsets and trim",
        "3. Quarter mean and hull deflection",
        "4. Hydrostatics and trim corrections",
        "5. LCF data and sign conventions",
        "6. List, density, deductions and cargo",
        "7. Uncertainty of the cargo",
        "Reference material",
    };
    QCOMPARE(shown, expected);

    // The headings are large, bold and light blue.
    for (QLabel* heading : labelsNamed(&page, QStringLiteral("informationHeading"))) {
        // The page is never shown in this test, and a widget gets its style sheet's font and
        // colours when it is polished. Without this the checks below could read the values from
        // before styling.
        heading->ensurePolished();
        QVERIFY(heading->font().bold());
        // `pixelSize` is -1 for a font sized in points, so the heading must also be sized in
        // pixels to pass.
        QVERIFY(heading->font().pixelSize() >= 22);
        QCOMPARE(heading->palette().color(heading->foregroundRole()), theme::lightBlue);
        QVERIFY(heading->alignment() & Qt::AlignHCenter);
    }
}

// Each row names a section, how many paragraphs it has, the zero-based position of one of them and
// its exact text. The count makes a row fail when a paragraph is added or removed, even if the
// quoted one is unchanged.
void InformationPageTest::paragraphTexts_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("version") << "Keltora Professional" << 1 << 0 << "Version: 1.0.3";
    // The comparison is by character: this section uses U+2019 for its apostrophes while the next
    // row's uses the plain ASCII one. Making the two alike on the page breaks one of the rows.
    QTest::newRow("about, typographic apostrophes")
        << "About" << 2 << 1
        << QString::fromUtf8(
               "Verify vessel particulars, imported data and calculated results against the vessel\u2019s "
               "approved documents and the attending surveyor\u2019s instructions.");
    QTest::newRow("method, plain apostrophe")
        << "Method and scope" << 2 << 0
        << "Keltora follows the conventional displacement-based draft survey sequence described in the references "
           "below. It is a calculation aid; it is not a class approval, certification, or replacement for the "
           "vessel's approved stability information or the attending surveyor.";
    QTest::newRow("keel datum")
        << "1. Draft readings and keel datum" << 2 << 1
        << "Use the keel correction only when required to convert the observed draft datum to the datum used by the "
           "vessel's hydrostatic table.";
    // The formulas use the true minus sign U+2212 and the multiplication sign U+00D7, so a hyphen
    // or a letter x in the page's text fails here.
    QTest::newRow("mark corrections, minus signs")
        << "2. Draft-mark offsets and trim" << 3 << 1
        << QString::fromUtf8("Keltora applies: FWD correction = \u2212 apparent trim \u00d7 FWD offset / LBM; MID "
                             "correction = \u2212 apparent trim \u00d7 MID offset / LBM; AFT correction = + apparent "
                             "trim \u00d7 AFT offset / LBM.");
    QTest::newRow("quarter mean")
        << "3. Quarter mean and hull deflection" << 2 << 0
        << QString::fromUtf8("Quarter mean (mean of means) = (FWD + 6 \u00d7 MID + AFT) / 8. Keltora enters the "
                             "hydrostatic table at this draft.");
    QTest::newRow("first trim correction")
        << "4. Hydrostatics and trim corrections" << 4 << 1
        << QString::fromUtf8("First trim correction = true trim \u00d7 TPC \u00d7 LCF \u00d7 100 / LBP. Its sign "
                             "follows the signed LCF convention above.");
    QTest::newRow("second trim correction")
        << "4. Hydrostatics and trim corrections" << 4 << 2
        << QString::fromUtf8("Second trim correction = 50 \u00d7 true trim\u00b2 \u00d7 [MTC at (quarter mean + 0.50 "
                             "m) \u2212 MTC at (quarter mean \u2212 0.50 m)] / LBP. The required MTC values must be "
                             "covered by the imported table.");
    QTest::newRow("offset directions")
        << "5. LCF data and sign conventions" << 3 << 2
        << "Draft-mark offsets: FWD is positive aft of FP; MID is positive aft of midships; AFT is positive forward "
           "of AP. Negative values represent the opposite direction.";
    QTest::newRow("density")
        << "6. List, density, deductions and cargo" << 3 << 1
        << QString::fromUtf8("The hydrostatic table is treated as 1.025 t/m\u00b3. Actual displacement = displacement "
                             "after trim and list corrections \u00d7 observed density / 1.025.");
    QTest::newRow("first reference")
        << "Reference material" << 5 << 0
        << QString::fromUtf8("UK P&I Club, Carefully to Carry, Consolidated Edition 2023, Chapter 16 \u2014 Draught "
                             "Surveys. Includes worked examples, mark-to-perpendicular corrections, quarter-mean "
                             "draft, hydrostatic interpolation and warnings about LCF sign conventions.");
    // Tables for several trims are read at the vessel's own trim; the page says how.
    QTest::newRow("trimmed tables")
        << "4. Hydrostatics and trim corrections" << 4 << 3
        << QString::fromUtf8("With hydrostatic tables for several trims (trims positive by the stern), "
                             "displacement, TPC, MTC and LCF are read at the true trim instead: at the quarter-mean "
                             "draft within the two tables that bracket it, then linearly in trim. The tables already "
                             "hold the trim\u2019s effect, so neither trim correction applies; the list and density "
                             "corrections apply as before. A trim outside the tables is refused, never extrapolated. "
                             "The report shows which method each survey used and, for trimmed tables, the even-keel "
                             "displacement with the trim corrections and the difference.");
    QTest::newRow("second reference")
        << "Reference material" << 5 << 2
        << QString::fromUtf8("North of England P&I Association, Draught Surveys: A Guide to Good Practice, 2nd "
                             "edition \u2014 corrections checklist and list/density correction practices.");
    QTest::newRow("closing note")
        << "Reference material" << 5 << 4
        << "Keltora uses methods aligned with these references; this information page does not certify the "
           "application or validate any vessel-specific input data.";
}

void InformationPageTest::paragraphTexts()
{
    QFETCH(QString, section);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, text);

    InformationPage page;
    const QWidget* card = sectionTitled(&page, section);
    // Returns before the null card is searched.
    QVERIFY(card);
    const QStringList paragraphs = texts(labelsNamed(card, QStringLiteral("informationParagraph")));
    // Checked before the indexing below, because `at` with a position beyond the list is an
    // assertion failure that would end the whole test program.
    QCOMPARE(paragraphs.size(), count);
    QCOMPARE(paragraphs.at(index), text);
}

// With the survey's model the page ends its method with the editor of the uncertainties'
// defaults, right after the statement of them; every box is named and writes into the model.
void InformationPageTest::uncertaintySettingsFollowTheirStatement()
{
    // Declared before the page so that it is destroyed after it; the editor on the page works on
    // this model.
    SurveyModel model;
    InformationPage page(&model);
    QStringList titles;
    for (const QLabel* label : labelsNamed(&page, QStringLiteral("informationSectionTitle")))
        titles << label->text();
    // A missing title gives -1, and the next lookup would then quietly read the first title; hence
    // the check between them.
    const qsizetype statement = titles.indexOf(QStringLiteral("7. Uncertainty of the cargo"));
    QVERIFY(statement >= 0);
    // `value` gives an empty string past the end, so a statement that is the last section fails
    // the comparison instead of asserting.
    QCOMPARE(titles.value(statement + 1), QStringLiteral("Uncertainty settings"));

    const QList<UncertaintySettingsEditor*> editors = page.findChildren<UncertaintySettingsEditor*>();
    QCOMPARE(editors.size(), qsizetype(1));
    const QList<QDoubleSpinBox*> boxes = editors.front()->findChildren<QDoubleSpinBox*>();
    QCOMPARE(boxes.size(), qsizetype(8));
    for (const QDoubleSpinBox* box : boxes)
        QVERIFY2(!box->accessibleName().isEmpty(), qPrintable(box->objectName()));
    // The picture is taken only when the environment names a folder for it. In an ordinary run the
    // page is not shown at all, and the checks after this block do not depend on it.
    if (const QString folder = qEnvironmentVariable("KELTORA_SCREENSHOTS"); !folder.isEmpty()) {
        style::ensureApplicationStyleSheet(); // as the application shows it
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.ensureWidgetVisible(editors.front(), 0, 200);
        // Lets the event loop handle the scroll and the repaint before the page is grabbed.
        QTest::qWait(50);
        QVERIFY(page.grab().save(folder + QStringLiteral("/uncertainty-settings-on-the-information-page.png")));
    }
    // The model is read straight after this call with no turn of the event loop between, so the
    // editor has to write the value while `setValue` is still running.
    editors.front()->box("markOffsetUncertainty")->setValue(0.1);
    QCOMPARE(model.uncertaintySettings().markOffset, 0.1);

    // Without a model (the page on its own) there is nothing to edit.
    InformationPage alone;
    QVERIFY(alone.findChildren<UncertaintySettingsEditor*>().isEmpty());
}

// The settings' boxes sit on the page's dark card drawn as its fields, with light figures, not
// as the system's light boxes; a box can still be told from the card around it.
void InformationPageTest::uncertaintyBoxesAreDrawnAsThePageIs()
{
    // The colours measured below come from the application-wide style sheet, which another test
    // may not have installed yet; this test asks for it itself so that it can run alone.
    style::ensureApplicationStyleSheet();
    SurveyModel model;
    InformationPage page(&model);
    page.resize(1280, 720);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* editor = page.findChild<UncertaintySettingsEditor*>();
    QVERIFY(editor);
    // The editor stands near the end of a page taller than this window, so it is scrolled into
    // view before its boxes are measured.
    page.ensureWidgetVisible(editor, 0, 200);
    for (QDoubleSpinBox* box : editor->findChildren<QDoubleSpinBox*>()) {
        QCOMPARE(box->property("role").toString(), QStringLiteral("field"));
        QVERIFY2(test::darkShare(box) > 0.7, qPrintable(box->objectName()));
        // The fill must cover more than a third of the box. For a box of 120 by 30 that is more
        // than 1200 pixels, which leaves room for the border, the buttons and the figures.
        QVERIFY2(test::pixelsNear(box, theme::fieldFill, 6) > box->width() * box->height() / 3,
            qPrintable(box->objectName()));
        // Digits cover little of a box, so a small number of light pixels is enough to show that
        // the figures are drawn in the text colour.
        QVERIFY2(test::pixelsNear(box, theme::text, 60) > 10, qPrintable(box->objectName()));
    }
}

void InformationPageTest::everyParagraphIsSelectable()
{
    InformationPage page;
    const QList<QLabel*> paragraphs = labelsNamed(&page, QStringLiteral("informationParagraph"));
    // The sections listed in the rows of `paragraphTexts` account for 1 + 2 + 2 + 2 + 3 + 2 + 4 +
    // 3 + 3 + 5 = 27 paragraphs. The other 6 belong to section 7, which has no row there, so a
    // change to its length shows up here.
    QCOMPARE(paragraphs.size(), 33);
    for (const QLabel* paragraph : paragraphs) {
        // `testFlags` asks for both flags together: text that can be selected by mouse but not by
        // keyboard fails.
        QVERIFY2(paragraph->textInteractionFlags().testFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard),
            qPrintable(paragraph->text()));
        QVERIFY(paragraph->wordWrap());
        // With Qt's automatic format, a paragraph that happened to look like markup would be
        // rendered as rich text.
        QCOMPARE(paragraph->textFormat(), Qt::PlainText);
        QCOMPARE(paragraph->accessibleName(), paragraph->text());
    }

    // The two web addresses are paragraphs of their own between the publications they name; the
    // first is the page of that very edition, not the publisher's home page.
    const QStringList references
        = texts(labelsNamed(sectionTitled(&page, QStringLiteral("Reference material")), "informationParagraph"));
    // The rows of `paragraphTexts` cover positions 0, 2 and 4 of this section; positions 1 and 3
    // are checked here.
    QCOMPARE(
        references.at(1), QStringLiteral("https://shop.witherbys.com/carefully-to-carry-consolidated-edition-2023"));
    QVERIFY(references.at(3).startsWith(QLatin1String("https://www.nepia.com/")));
}

void InformationPageTest::sectionCard()
{
    // The card is made without a parent, so the test owns it and has to delete it.
    std::unique_ptr<QWidget> card(
        informationSection(QStringLiteral("Title"), {QStringLiteral("First <b>one</b>"), QStringLiteral("Second")}));
    QCOMPARE(card->objectName(), QStringLiteral("informationSection"));

    auto* title = card->findChild<QLabel*>(QStringLiteral("informationSectionTitle"));
    QVERIFY(title);
    title->ensurePolished();
    QCOMPARE(title->text(), QStringLiteral("Title"));
    QVERIFY(title->font().bold());
    QCOMPARE(title->palette().color(title->foregroundRole()), theme::lightBlue);

    // Paragraphs keep their order and are shown as written, never as markup.
    QCOMPARE(texts(labelsNamed(card.get(), QStringLiteral("informationParagraph"))),
        QStringList({QStringLiteral("First <b>one</b>"), QStringLiteral("Second")}));

    // The card draws its own dark surface.
    card->resize(400, card->sizeHint().height());
    // `grab` renders a widget that has never been shown, so this test needs no window on screen.
    const QImage image = card->grab().toImage();
    // The sample is taken in the middle, just above the bottom edge, away from the corners and
    // below the last paragraph, where only the card's own background should be painted.
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 6), theme::card);
}

void InformationPageTest::cardsFillTheWidthAndLogoIsCentred()
{
    InformationPage page;
    page.resize(1280, 720);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    const QWidget* content = page.widget();
    QVERIFY(content);
    // Equal widths mean the page never needs to scroll sideways.
    QCOMPARE(content->width(), page.viewport()->width());
    const QList<QWidget*> cards = content->findChildren<QWidget*>(QStringLiteral("informationSection"));
    QCOMPARE(cards.size(), 11);
    // The cards must fill what the margins leave: content 1260 wide with 20 on each side, for
    // instance, needs cards of exactly 1220.
    const int margins = content->layout()->contentsMargins().left() + content->layout()->contentsMargins().right();
    for (const QWidget* card : cards)
        QCOMPARE(card->width(), content->width() - margins);

    auto* logo = content->findChild<QLabel*>(QStringLiteral("informationLogo"));
    QVERIFY(logo);
    QCOMPARE(logo->pixmap().height(), 170);
    QCOMPARE(logo->pixmap().width(), 170);
    QVERIFY(logo->alignment() & Qt::AlignHCenter);

    // The page is taller than the window and scrolls down to the last section.
    QVERIFY(page.verticalScrollBar()->maximum() > 0);
}

void InformationPageTest::missingLogoShowsNothing()
{
    // An existing but empty folder, so each asset lookup resolves to a file that is not there.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString previous = assetRoot();
    // The root is changed just for the page's construction, which is when the logo has to be
    // loaded. No check stands between the two calls, so a failing one cannot return early and
    // leave the later tests without assets.
    setAssetRoot(empty.path());
    InformationPage page;
    setAssetRoot(previous);

    QVERIFY(!page.findChild<QLabel*>(QStringLiteral("informationLogo")));
    // The missing picture must not cost any of the text: the number of cards is the same as with
    // the logo.
    QCOMPARE(page.findChildren<QWidget*>(QStringLiteral("informationSection")).size(), 11);
}

void InformationPageTest::aboutDialog()
{
    auto window = mainWindow();
    QVERIFY(window);
    // The window is the dialog's parent and would delete it as a child. Being declared later, this
    // pointer is released first and the dialog then leaves its parent; in the opposite order it
    // would be deleted twice.
    std::unique_ptr<QDialog> dialog(createAboutDialog(window.get()));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("About Keltora"));
    QCOMPARE(dialog->accessibleName(), QStringLiteral("About Keltora"));
    QVERIFY(dialog->isModal());

    QStringList shown;
    // The logo is a label too, but it holds a picture and no text, so it is left out of the
    // comparison.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            shown << label->text();
    QCOMPARE(shown, QStringList({QStringLiteral("Keltora Professional"), QStringLiteral("Version: 1.0.3")}));
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    // The result is used without a check against the end: the comparison above has already
    // returned if no label has this text.
    auto name = std::find_if(
        labels.begin(), labels.end(), [](const QLabel* l) { return l->text() == "Keltora Professional"; });
    QVERIFY((*name)->font().bold());

    auto* logo = dialog->findChild<QLabel*>(QStringLiteral("aboutLogo"));
    QVERIFY(logo);
    QCOMPARE(logo->pixmap().height(), 140);
    QVERIFY(dialog->findChild<QFrame*>(QStringLiteral("aboutDivider")));

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // A dialog counts as the active modal widget only once it is shown, so this cannot be asked
    // any earlier.
    QCOMPARE(QApplication::activeModalWidget(), dialog.get());
    // The dark background.
    const QImage image = dialog->grab().toImage();
    QCOMPARE(image.pixelColor(dialog->width() / 2, 6), theme::surface);

    QPushButton* close = closeButton(dialog.get());
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void InformationPageTest::aboutDialogNeverWiderThan380()
{
    auto window = mainWindow();
    QVERIFY(window);
    std::unique_ptr<QDialog> dialog(createAboutDialog(window.get()));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(dialog->width() <= 380);
    // Asks for far more than the limit. Qt cuts a requested size to the widget's maximum, so the
    // limit has to be a real maximum width and not just the size the dialog opens at.
    dialog->resize(1200, 300);
    QVERIFY(dialog->width() <= 380);

    // Taller content than room: the dialog stays within the window and its content scrolls.
    dialog->setMaximumHeight(150);
    dialog->resize(dialog->width(), 150);
    // The window system may apply a new size later, so the check is repeated until it holds or
    // times out. The scroll range below is waited for in the same way, as it follows from the new
    // layout.
    QTRY_VERIFY(dialog->height() <= 150);
    auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("aboutScroll"));
    QVERIFY(scroll);
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
}

void InformationPageTest::showAboutDialogIsModal()
{
    auto window = mainWindow();
    QVERIFY(window);
    bool inspected = false;
    // `showAboutDialog` does not return until the dialog is closed, so everything about the open
    // dialog is checked in the second function.
    whileModal([&] { showAboutDialog(window.get()); },
        [&](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("About Keltora"));
            QCOMPARE(dialog->parentWidget(), window.get());
            QVERIFY(dialog->width() <= 380);
            QPushButton* close = closeButton(dialog);
            QVERIFY(close);
            QTest::mouseClick(close, Qt::LeftButton);
        },
        &inspected);
    // False both when no dialog opened within the wait and when one of the checks inside failed.
    QVERIFY(inspected);
    // The dialog is gone once it has been closed.
    QVERIFY(window->findChildren<QDialog*>().isEmpty());
}

void InformationPageTest::licenseDialogShowsTheAgreement()
{
    const QString agreement = readAsset(QStringLiteral("assets/legal/eula_en.txt"));
    // An unreadable file gives an empty string, which an empty dialog would match. Finding an
    // early and a late clause first proves that the comparison below is made with the full text.
    QVERIFY(agreement.contains(QLatin1String("1. Licence grant")));
    QVERIFY(agreement.contains(QLatin1String("6. Governing terms")));

    auto window = mainWindow();
    QVERIFY(window);
    bool inspected = false;
    bool shown = false;
    whileModal([&] { shown = showLicenseDialog(window.get()); },
        [&](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Keltora License Agreement"));
            auto* text = dialog->findChild<QLabel*>(QStringLiteral("licenseText"));
            QVERIFY(text);
            QCOMPARE(text->text(), agreement);
            QVERIFY(text->textInteractionFlags().testFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));

            auto* box = dialog->findChild<QScrollArea*>(QStringLiteral("licenseScrollBox"));
            QVERIFY(box);
            QCOMPARE(box->size(), QSize(700, 500));
            // The range is known only after the long text has been laid out, which needs turns of
            // the dialog's event loop.
            QTRY_VERIFY(box->verticalScrollBar()->maximum() > 0);
            box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
            // Scrolling moves the content up behind the viewport, so after scrolling by 300 its
            // top lies at -300. A value below zero shows that the text really moved, not just the
            // bar.
            QVERIFY(box->widget()->mapTo(box->viewport(), QPoint(0, 0)).y() < 0);

            QPushButton* close = closeButton(dialog);
            QVERIFY(close);
            QTest::mouseClick(close, Qt::LeftButton);
            // The dialog has to be hidden as soon as the button is pressed, while
            // `showLicenseDialog` is still running.
            QVERIFY(!dialog->isVisible());
        },
        &inspected);
    QVERIFY(inspected);
    QVERIFY(shown);
    QVERIFY(window->findChildren<QDialog*>().isEmpty());
}

void InformationPageTest::missingAgreementOpensNothing()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString previous = assetRoot();
    setAssetRoot(empty.path());

    auto window = mainWindow();
    QVERIFY(window);
    bool opened = false;
    // Should a dialog open after all, close it so the test does not hang.
    QTimer watch;
    // Fires only if an event loop runs, which here means that a dialog has opened and is blocking
    // the call below. It repeats, so it also catches one that appears late.
    connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    watch.start(10);
    // Must come back at once with false; true is the answer when the agreement was shown.
    const bool shown = showLicenseDialog(window.get());
    watch.stop();
    setAssetRoot(previous);

    QVERIFY(!shown);
    QVERIFY(!opened);
    QVERIFY(window->findChildren<QDialog*>().isEmpty());
}

void InformationPageTest::licenseDialogNeedsItsParent()
{
    // Without a main screen at all, the dialog still opens on its own.
    bool inspected = false;
    bool shown = false;
    // The inspection leaves the dialog open, so it is `whileModal` that closes it and lets the
    // call return.
    whileModal([&] { shown = showLicenseDialog(nullptr); },
        [&](QDialog* dialog) { QCOMPARE(dialog->windowTitle(), QStringLiteral("Keltora License Agreement")); },
        &inspected);
    QVERIFY(inspected);
    QVERIFY(shown);
}

void InformationPageTest::clickOutsideCloses_data()
{
    QTest::addColumn<bool>("about");
    QTest::newRow("about") << true;
    QTest::newRow("license") << false;
}

void InformationPageTest::clickOutsideCloses()
{
    QFETCH(bool, about);
    auto window = mainWindow();
    QVERIFY(window);
    // Owned by the window. It stands for anything behind the dialog that must not react to the
    // click.
    auto* button = new QPushButton(QStringLiteral("Behind"), window.get());
    button->setGeometry(10, 10, 120, 30);
    button->show();
    int behindClicks = 0;
    connect(button, &QPushButton::clicked, [&] { ++behindClicks; });

    // The create functions return the dialog without running it, so the test can click inside and
    // outside in turn. As with the other dialogs owned here, it is declared after its parent
    // window.
    std::unique_ptr<QDialog> dialog(about ? createAboutDialog(window.get())
                                          : createLicenseDialog(window.get(), readAsset("assets/legal/eula_en.txt")));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(QApplication::activeModalWidget(), dialog.get());
    // If the dialog covered the button, the click below would not be an outside one and the test
    // would prove nothing.
    QVERIFY(!dialog->frameGeometry().contains(button->mapToGlobal(button->rect().center())));

    // A click inside leaves it open.
    QWidget* inside = about ? static_cast<QWidget*>(dialog->findChild<QLabel*>(QStringLiteral("aboutLogo")))
                            : dialog->findChild<QLabel*>(QStringLiteral("licenseText"));
    QVERIFY(inside);
    QTest::mouseClick(inside, Qt::LeftButton);
    QVERIFY(dialog->isVisible());

    // A click outside closes it like "Close" and does not reach what lies behind.
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits, because the dialog may close on a later turn of the event loop and not within the
    // click itself.
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // Checked after the dialog has gone, so a click passed on while it was closing would be
    // counted too.
    QCOMPARE(behindClicks, 0);
}

// X reports the wheel as presses of buttons 4 and 5. Those must not close the dialog, so that
// scrolling over the main window leaves it open, while the right button, 3, closes it just as the
// left one does.
void InformationPageTest::windowSystemPressOutsideCloses_data()
{
    QTest::addColumn<bool>("xinput2");
    QTest::addColumn<bool>("outside");
    QTest::addColumn<quint32>("button");
    QTest::addColumn<bool>("closes");

    QTest::newRow("xinput2, outside") << true << true << quint32(1) << true;
    QTest::newRow("xinput2, right button outside") << true << true << quint32(3) << true;
    QTest::newRow("xinput2, inside") << true << false << quint32(1) << false;
    QTest::newRow("xinput2, wheel outside") << true << true << quint32(4) << false;
    QTest::newRow("core, outside") << false << true << quint32(1) << true;
    QTest::newRow("core, inside") << false << false << quint32(1) << false;
    QTest::newRow("core, wheel outside") << false << true << quint32(5) << false;
}

void InformationPageTest::windowSystemPressOutsideCloses()
{
    // The events built here have the layout of the xcb platform plugin and mean nothing to another
    // one.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("presses on windows blocked by a modal dialog are watched on X11");
    QFETCH(bool, xinput2);
    QFETCH(bool, outside);
    QFETCH(quint32, button);
    QFETCH(bool, closes);

    auto window = mainWindow();
    QVERIFY(window);
    std::unique_ptr<QDialog> dialog(createAboutDialog(window.get()));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(QApplication::activeModalWidget(), dialog.get());

    // The press lands on the blocked main window, or on the dialog itself; the X server reports
    // root positions in device pixels.
    const QWidget* target = outside ? window.get() : dialog.get();
    // The window's own corner is used for the outside press, as the dialog does not reach it.
    const QPoint logical = outside ? window->mapToGlobal(QPoint(5, 5)) : dialog->geometry().center();
    // Confirms that the chosen point matches the row: an outside point must not lie in the
    // dialog's frame, and an inside one must.
    QVERIFY(dialog->frameGeometry().contains(logical) != outside);
    // With a pixel ratio of 2, the logical point (25, 25) is sent as (50, 50). Sending the logical
    // value on such a screen would name a different spot.
    const QPoint device = (QPointF(logical) * dialog->devicePixelRatioF()).toPoint();
    // `windowHandle` is null until a widget has a native window; both candidates have been shown
    // by now.
    QByteArray press = x11Press(xinput2, quint32(target->windowHandle()->winId()), device, button);

    auto deliver = [&press] {
        qintptr result = 0;
        // Hands the bytes to the installed native event filters just as the platform plugin would,
        // without involving the X server. The answer is true when a filter used the event up.
        return QAbstractEventDispatcher::instance()->filterNativeEvent(
            QByteArrayLiteral("xcb_generic_event_t"), press.data(), &result);
    };
    // A press that closes the dialog is also kept from going further, and one that does not close
    // it is passed on untouched, so a single column gives both expectations.
    QCOMPARE(deliver(), closes);
    // The same click comes again for the physical device: used up as well while the dialog closes.
    QCOMPARE(deliver(), closes);
    // Holds in the closing rows too: the filter must put off the closing, so that the repeated
    // press still finds the dialog open and is used up.
    QVERIFY(dialog->isVisible());
    // Runs the event loop long enough for the postponed closing to happen. In the other rows it
    // gives a wrong closing the chance to show itself.
    QTest::qWait(20);
    QCOMPARE(dialog->isVisible(), !closes);
}

// The class is defined in a source file, so the code moc generates for it has to be included here,
// below the full definition.
KELTORA_TEST(InformationPageTest)
#include "tst_information_page.moc"
