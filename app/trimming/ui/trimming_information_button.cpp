#include "trimming_information_button.h"

#include "common/ui/icon_painter.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "workspace/survey_document.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace keltora {

namespace {

struct Section
{
    const char* title;
    const char* text;
};

const Section informationSections[] = {
    {"1. Survey baseline",
        "The calculation starts from the calculated Final Survey FWD, MID and AFT drafts and the quarter-mean draft. "
        "LBP "
        "and observed water density are taken from the survey. Recalculate the survey after changing its inputs."},
    {"2. Positions and signs",
        "Longitudinal positions x are measured forward from AP. For midships input, x = LBP / 2 + entered LCG. Keltora "
        "stores LCF signed from midships, positive aft, so xLCF = LBP / 2 − LCF. Trim = AFT − FWD. Positive trim is by "
        "stern."},
    {"3. Parallel sinkage",
        "For each increment of added cargo, q = observed density / 1.025. The parallel sinkage in metres is Δs = ΔW / "
        "(100 × TPC × q), where ΔW is in tonnes and TPC is in t/cm at the table reference density of 1.025 t/m³."},
    {"4. Trim moment and draft changes",
        "The stern-positive moment is M = Σ[ΔWᵢ × (xLCF − xLCGᵢ)] in t·m. The trim change in metres is ΔT = M / (100 × "
        "MTC × q), with MTC in t·m/cm. FWD change = Δs − ΔT × (LBP − xLCF) / LBP. AFT change = Δs + ΔT × xLCF / LBP. "
        "MID "
        "change = Δs + ΔT × (xLCF − LBP / 2) / LBP."},
    {"5. Interpolation and target trim",
        "Keltora divides the proposed load into 60 increments and linearly interpolates TPC, MTC and LCF at the "
        "evolving "
        "mean draft. It stops outside the hydrostatic table range. The single-hold target tool searches within the "
        "entered available capacity and hydrostatic range, then rounds the proposed load down to 0.01 t."},
    {"6. Example",
        "With LBP 100 m, xLCF 50 m, TPC 20 t/cm, MTC 100 t·m/cm and density 1.025 t/m³, adding 100 t at xLCG 25 m "
        "gives "
        "an initial sinkage of 0.050 m and stern trim change of 0.250 m. FWD changes by −0.075 m and AFT by +0.175 m "
        "when the hydrostatic values remain constant."},
    {"Limitations",
        "This is an incremental, small-angle planning estimate. It assumes fixed cargo LCG and unchanged hull "
        "deflection. "
        "It does not check stability, strength, load lines, hold limits or loading sequence. Verify the result using "
        "the "
        "vessel’s approved loading computer and loading manual."},
};

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    QLabel* label = kit::heading(text, 15, theme::text, parent);
    label->setWordWrap(true);
    return label;
}

QLabel* selectableText(const QString& text, QWidget* parent)
{
    QLabel* label = kit::wrappedLabel(text, theme::mutedText, 14, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

const std::vector<TrimmingReference>& trimmingReferences()
{
    static const std::vector<TrimmingReference> references {
        {QStringLiteral("US Navy Salvage Manual, Volume 1, §§ 4-3.1 and 4-3.2"),
            QStringLiteral("https://www.navsea.navy.mil/Portals/103/Documents/SUPSALV/Salvage%20Docs/"
                           "Salvage%20Manual%20Vol%201%20S0300-A6-MAN-010.pdf#page=121")},
        {QStringLiteral("Directorate General of Shipping, STCW syllabus, Trim and list"),
            QStringLiteral("https://www.dgshipping.gov.in/writereaddata/ShippingNotices/"
                           "201801221112395971358Trg_cir1_2018_GP_revised.pdf#page=47")},
    };
    return references;
}

TrimmingInformationDialog::TrimmingInformationDialog(std::function<void()> copied, QWidget* parent)
    : QDialog(parent)
    , m_copied(std::move(copied))
{
    setObjectName(QStringLiteral("trimmingInformationDialog"));
    setWindowTitle(QStringLiteral("Final Trimming — Calculation Information"));
    setAccessibleName(windowTitle());

    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("informationScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setMaximumWidth(680);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(6);
    for (const Section& section : informationSections) {
        column->addWidget(boldLabel(QString::fromUtf8(section.title), content));
        column->addWidget(selectableText(QString::fromUtf8(section.text), content));
        column->addSpacing(8);
    }
    column->addWidget(boldLabel(QStringLiteral("Reference sources"), content));
    column->addWidget(selectableText(QStringLiteral("The references describe the underlying trim principles. The "
                                                    "60-step interpolation and target search are Keltora "
                                                    "implementation choices."),
        content));
    for (const TrimmingReference& reference : trimmingReferences()) {
        column->addSpacing(6);
        column->addWidget(boldLabel(reference.title, content));
        QLabel* address = selectableText(reference.address, content);
        address->setObjectName(QStringLiteral("referenceAddress"));
        kit::setTextColour(address, theme::lightBlue);
        column->addWidget(address);
        auto* copy = new QPushButton(QStringLiteral("Copy source link"), content);
        copy->setObjectName(QStringLiteral("copySourceLink"));
        copy->setFlat(true);
        copy->setCursor(Qt::PointingHandCursor);
        copy->setAccessibleDescription(reference.title);
        const QString link = reference.address;
        connect(copy, &QPushButton::clicked, this, [this, link]() {
            QGuiApplication::clipboard()->setText(link);
            if (isVisible() && m_copied)
                m_copied();
        });
        column->addWidget(copy, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    resize(720, 560);
    if (parent && parent->window()) {
        const int available = parent->window()->height();
        if (available > 0)
            resize(720, std::min(560, std::max(200, available - 40)));
    }
}

TrimmingInformationButton::TrimmingInformationButton(SurveyDocument* document, QWidget* parent)
    : QToolButton(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("trimmingInformationButton"));
    setIcon(scaledIcon(Icon::information, theme::lightBlue, true));
    setIconSize(QSize(24, 24));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Calculation method and sources"));
    setAccessibleName(toolTip());
    connect(this, &QToolButton::clicked, this, &TrimmingInformationButton::openDialog);
}

void TrimmingInformationButton::openDialog()
{
    QPointer<SurveyDocument> state(m_document);
    auto* dialog = new TrimmingInformationDialog(
        [state]() {
            if (state)
                state->showMessage({QStringLiteral("Source link copied"), MessageKind::confirmation, {}});
        },
        window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->open();
}

} // namespace keltora
