#include "information_page.h"

#include "workspace/ui/uncertainty_settings_editor.h"

#include "common/asset_paths.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace keltora {

namespace {

constexpr int logoHeight = 170;

// The page of "Carefully to Carry, Consolidated Edition 2023" at Witherby Publishing, which
// publishes it for the UK P&I Club.
const QString carefullyToCarryAddress
    = QStringLiteral("https://shop.witherbys.com/carefully-to-carry-consolidated-edition-2023");
// The North of England P&I Association, publisher of "Draught Surveys: A Guide to Good Practice".
const QString nepiaAddress = QStringLiteral("https://www.nepia.com/");

// Text in a colour through the palette: no style sheet, so the page stays cheap to lay out.
void setColours(QWidget* widget, const QColor& text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Highlight, theme::teal);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    widget->setPalette(palette);
}

// A card that paints its own surface and border.
class SectionCard : public QFrame
{
public:
    explicit SectionCard(QWidget* parent)
        : QFrame(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::border, 1));
        painter.setBrush(theme::card);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* label = kit::heading(text, 26, theme::lightBlue, parent);
    label->setObjectName(QStringLiteral("informationHeading"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

// The logo at its page height, or nothing when the image cannot be read.
QLabel* logo(QWidget* parent)
{
    const QPixmap image(assetPath(QStringLiteral("assets/logo/keltora_logo.png.PNG")));
    if (image.isNull())
        return nullptr;
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("informationLogo"));
    label->setPixmap(image.scaledToHeight(logoHeight, Qt::SmoothTransformation));
    label->setAlignment(Qt::AlignHCenter);
    label->setAccessibleName(QStringLiteral("Keltora logo"));
    return label;
}

} // namespace

QWidget* informationSection(const QString& title, const QStringList& paragraphs, QWidget* parent)
{
    auto* card = new SectionCard(parent);
    card->setObjectName(QStringLiteral("informationSection"));
    card->setAccessibleName(title);

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 16, 20, 18);
    layout->setSpacing(10);

    QLabel* titleLabel = kit::wrappedLabel(title, theme::lightBlue, 17, card, true);
    titleLabel->setObjectName(QStringLiteral("informationSectionTitle"));
    titleLabel->setAccessibleName(title);
    layout->addWidget(titleLabel);

    for (const QString& text : paragraphs) {
        auto* paragraph = new QLabel(text, card);
        paragraph->setObjectName(QStringLiteral("informationParagraph"));
        paragraph->setTextFormat(Qt::PlainText);
        paragraph->setWordWrap(true);
        paragraph->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        paragraph->setCursor(Qt::IBeamCursor);
        paragraph->setFont(theme::font(14));
        setColours(paragraph, theme::text);
        paragraph->setAccessibleName(text);
        layout->addWidget(paragraph);
    }
    return card;
}

InformationPage::InformationPage(SurveyModel* model, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("informationPage"));
    setAccessibleName(QStringLiteral("Information"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("informationContent"));
    content->setAutoFillBackground(true);
    QPalette background = content->palette();
    background.setColor(QPalette::Window, theme::background);
    content->setPalette(background);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(28, 24, 28, 32);
    layout->setSpacing(16);

    layout->addWidget(heading(QStringLiteral("ABOUT KELTORA"), content));
    if (QLabel* image = logo(content))
        layout->addWidget(image);

    layout->addWidget(
        informationSection(QStringLiteral("Keltora Professional"), {QStringLiteral("Version: 1.0.3")}, content));

    layout->addWidget(informationSection(QStringLiteral("About"),
        {
            QStringLiteral(
                "Keltora is a maritime draft survey application for entering initial and final draft readings, "
                "importing hydrostatic data, reviewing displacement calculations, and preparing survey reports."),
            QStringLiteral(
                "Verify vessel particulars, imported data and calculated results against the vessel’s approved "
                "documents and the attending surveyor’s instructions."),
        },
        content));

    layout->addSpacing(12);
    layout->addWidget(heading(QStringLiteral("DRAFT SURVEY CALCULATION BASIS"), content));

    layout->addWidget(informationSection(QStringLiteral("Method and scope"),
        {
            QStringLiteral("Keltora follows the conventional displacement-based draft survey sequence described in the "
                           "references below. It is a calculation aid; it is not a class approval, certification, or "
                           "replacement for the vessel's approved stability information or the attending surveyor."),
            QStringLiteral(
                "The result depends on accurate six-point readings, correct vessel-specific hydrostatic data and "
                "datums, water-density samples, and reliable tank/deduction quantities. Verify all inputs "
                "against the ship's documents and survey record."),
        },
        content));

    layout->addWidget(informationSection(QStringLiteral("1. Draft readings and keel datum"),
        {
            QStringLiteral("Port and starboard readings are averaged separately at FWD, MID and AFT. The entered keel "
                           "thickness is subtracted from each reading before the survey calculations."),
            QStringLiteral(
                "Use the keel correction only when required to convert the observed draft datum to the datum "
                "used by the vessel's hydrostatic table."),
        },
        content));

    layout->addWidget(informationSection(QStringLiteral("2. Draft-mark offsets and trim"),
        {
            QStringLiteral(
                "Apparent trim is mean AFT draft minus mean FWD draft. LBM is calculated as LBP − FWD offset − "
                "AFT offset; offsets are signed distances and must use the directions shown beside the input "
                "fields."),
            QStringLiteral("Keltora applies: FWD correction = − apparent trim × FWD offset / LBM; MID correction = − "
                           "apparent trim × MID offset / LBM; AFT correction = + apparent trim × AFT offset / LBM."),
            QStringLiteral("The corrected FWD, MID and AFT drafts are used to calculate true trim and the quarter-mean "
                           "draft."),
        },
        content));

    layout->addWidget(informationSection(QStringLiteral("3. Quarter mean and hull deflection"),
        {
            QStringLiteral(
                "Quarter mean (mean of means) = (FWD + 6 × MID + AFT) / 8. Keltora enters the hydrostatic table "
                "at this draft."),
            QStringLiteral(
                "The displayed deflection is MID − (FWD + AFT) / 2. A positive value is sag; a negative value is "
                "hog. The quarter-mean formula accounts for the usual hog/sag correction method."),
        },
        content));

    layout->addWidget(informationSection(QStringLiteral("4. Hydrostatics and trim corrections"),
        {
            QStringLiteral(
                "Displacement, TPC, MTC and LCF are interpolated at the quarter-mean draft. LCF in Keltora is "
                "signed from midships, positive aft."),
            QStringLiteral("First trim correction = true trim × TPC × LCF × 100 / LBP. Its sign follows the signed LCF "
                           "convention above."),
            QStringLiteral(
                "Second trim correction = 50 × true trim² × [MTC at (quarter mean + 0.50 m) − MTC at (quarter "
                "mean − 0.50 m)] / LBP. The required MTC values must be covered by the imported table."),
            QStringLiteral(
                "With hydrostatic tables for several trims (trims positive by the stern), displacement, TPC, MTC "
                "and LCF are read at the true trim instead: at the quarter-mean draft within the two tables that "
                "bracket it, then linearly in trim. The tables already hold the trim’s effect, so neither trim "
                "correction applies; the list and density corrections apply as before. A trim outside the tables "
                "is refused, never extrapolated. The report shows which method each survey used and, for trimmed "
                "tables, the even-keel displacement with the trim corrections and the difference."),
        },
        content));

    layout->addWidget(informationSection(QStringLiteral("5. LCF data and sign conventions"),
        {
            QStringLiteral(
                "A direct LCF column is interpreted as signed from midships, positive aft, unless its header "
                "identifies AP or FP. LCA is interpreted as distance forward from AP and converted using LBP."),
            QStringLiteral(
                "If LCF/LCA is missing, Keltora estimates LCF from displacement and LCB by finite differences. "
                "This fallback assumes LCB is measured forward from AP and is an estimate; confirm it against "
                "the vessel's approved hydrostatic table before relying on the result."),
            QStringLiteral(
                "Draft-mark offsets: FWD is positive aft of FP; MID is positive aft of midships; AFT is positive "
                "forward of AP. Negative values represent the opposite direction."),
        },
        content));

    layout->addWidget(informationSection(QStringLiteral("6. List, density, deductions and cargo"),
        {
            QStringLiteral(
                "List correction is calculated from the port/starboard MID drafts and their interpolated TPC "
                "values: 6 × (TPC starboard − TPC port) × (MID starboard − MID port), applied as a positive "
                "correction."),
            QStringLiteral(
                "The hydrostatic table is treated as 1.025 t/m³. Actual displacement = displacement after trim "
                "and list corrections × observed density / 1.025."),
            QStringLiteral(
                "Net displacement = density-corrected displacement − entered deductions. Cargo weight = final "
                "cargo on board − initial cargo on board; lightship is subtracted at both surveys."),
        },
        content));

    layout->addWidget(informationSection(QStringLiteral("7. Uncertainty of the cargo"),
        {
            QStringLiteral(
                "The cargo is stated with its 95 % interval, worked out by the GUM (JCGM 100:2008): each input's "
                "standard uncertainty, the cargo's sensitivity to it by central differences of the calculation, "
                "combined by the law of propagation. What both surveys share (the hydrostatic table, the LBP, the "
                "mark offsets, the keel and the lightship) is one input, so what cancels between the surveys "
                "cancels. A Monte Carlo run of 100,000 trials (JCGM 101:2008) checks it; where the two 95 % "
                "intervals differ by more than 10 %, the Monte Carlo interval is the one shown."),
            QStringLiteral("A draught survey is accepted within about 0.5 % of the cargo; the report shows the share "
                           "of that allowance the interval takes, in amber beyond it."),
            QStringLiteral(
                "Each survey’s displacement has its own interval. In a loading in stages, each intermediate "
                "survey’s cargo has two: of the cargo since the survey before it and of the cargo on board since "
                "the initial survey, each worked out as the cargo’s, the earlier survey in the initial survey’s "
                "place, so what the two share cancels between them."),
            QStringLiteral(
                "Defaults, each of which can be changed below and is saved with the survey. Draught readings, "
                "chosen on each survey card and each intermediate survey's card (engineering judgement: the marks are "
                "10 cm figures read by eye): calm water "
                "read from a boat 0.5 cm, moderate waves 1.5 cm, swell or poor visibility 3 cm. Water density "
                "(engineering judgement): hydrometer 0.0002 t/m³ (read to its 0.0005 t/m³ marks, and its "
                "calibration), sampling 0.0003 t/m³ (the water varies along the hull and with depth)."),
            QStringLiteral(
                "Keel thickness 2 mm and mark offsets 5 cm (engineering judgement: figures taken from the drawings "
                "and the capacity plan). Typed deductible weights 1 % of each, tank soundings 1 cm and tank "
                "calibration tables 0.5 % of their volumes (engineering judgement: weights worked out aboard "
                "from soundings)."),
            QStringLiteral("The hydrostatic table: half a unit of the last printed digit of each column, taken as "
                           "rectangular (GUM F.2.2.1: u = 0.29 × that digit), or the tolerance its maker states. No "
                           "published standard we can name gives the other figures; they are stated here so that a "
                           "surveyor can judge and change them."),
        },
        content));

    if (model != nullptr) {
        QWidget* card = informationSection(QStringLiteral("Uncertainty settings"),
            {QStringLiteral("The standard uncertainties the cargo’s interval is built from, saved with the survey. "
                            "The readings follow each survey’s reading condition on the Draft Survey tab.")},
            content);
        card->setObjectName(QStringLiteral("uncertaintySettingsCard"));
        card->layout()->addWidget(new UncertaintySettingsEditor(*model, card));
        layout->addWidget(card);
    }

    layout->addWidget(informationSection(QStringLiteral("Reference material"),
        {
            QStringLiteral(
                "UK P&I Club, Carefully to Carry, Consolidated Edition 2023, Chapter 16 — Draught Surveys. "
                "Includes worked examples, mark-to-perpendicular corrections, quarter-mean draft, hydrostatic "
                "interpolation and warnings about LCF sign conventions."),
            carefullyToCarryAddress,
            QStringLiteral("North of England P&I Association, Draught Surveys: A Guide to Good Practice, 2nd edition — "
                           "corrections checklist and list/density correction practices."),
            nepiaAddress,
            QStringLiteral("Keltora uses methods aligned with these references; this information page does not certify "
                           "the application or validate any vessel-specific input data."),
        },
        content));

    layout->addStretch(1);
    setWidget(content);
}

} // namespace keltora
