#include "draft_report_view.h"

#include "report/ui/report_stages_panel.h"

#include "calculation/survey_reading_warnings.h"
#include "common/asset_paths.h"
#include "common/hydro_table.h"
#include "common/ui/icon_painter.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "report/draft_report_survey.h"
#include "report/report_layout.h"
#include "report/report_record.h"
#include "report/ui/cargo_uncertainty_section.h"
#include "report/ui/flow_layout.h"
#include "report/ui/report_actions.h"
#include "report/ui/report_services.h"
#include "workspace/survey_document.h"
#include "workspace/survey_inputs.h"
#include "workspace/survey_model.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <span>

namespace keltora {

namespace {

using namespace reportColours;
const QString dash = QStringLiteral("—");

// The accent laid at an opacity over the white of the page, so tinted panels stay light on
// the dark window.
QColor overWhite(const QColor& accent, double alpha)
{
    const auto mix = [alpha](int channel) { return int(std::lround(255 * (1 - alpha) + channel * alpha)); };
    return QColor(mix(accent.red()), mix(accent.green()), mix(accent.blue()));
}

// Static text: a font and a palette colour, no style sheet and no text control, so it is
// cheap to lay out.
QLabel* label(const QString& text, int pixelSize, bool bold, const QColor& colour, QWidget* parent = nullptr)
{
    // A text far longer than a page (a 30-million-character port name) shows only its start:
    // laying it out whole would freeze the window for minutes.
    constexpr qsizetype shownCharacters = 2000;
    auto* l
        = new QLabel(text.size() > shownCharacters ? text.left(shownCharacters) + QStringLiteral("…") : text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(theme::font(pixelSize, bold));
    kit::setTextColour(l, colour);
    return l;
}

// A bold label whose font shrinks, from `largest` down to `smallest` pixels, until its text
// fits the width it is given; what "fits" means is the subclass's.
class ShrinkingLabel : public QLabel
{
public:
    ShrinkingLabel(int largest, int smallest, const QColor& colour)
        : m_largest(largest)
        , m_smallest(smallest)
    {
        setTextFormat(Qt::PlainText);
        setFont(theme::font(largest, true));
        kit::setTextColour(this, colour);
    }

protected:
    virtual bool fits(const QFontMetrics& metrics) const = 0;

    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

    void fit()
    {
        if (width() <= 0)
            return;
        int size = m_largest;
        while (size > m_smallest && !fits(QFontMetrics(theme::font(size, true))))
            --size;
        if (font().pixelSize() != size)
            setFont(theme::font(size, true));
    }

private:
    int m_largest;
    int m_smallest;
};

// A figure on one line, shrunk until the whole text fits.
class FitLabel : public ShrinkingLabel
{
public:
    FitLabel(int pixelSize, const QColor& colour)
        : ShrinkingLabel(pixelSize, 8, colour)
    {
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    void setFittedText(const QString& text)
    {
        if (text == this->text())
            return;
        setText(text);
        fit();
    }

protected:
    bool fits(const QFontMetrics& metrics) const override { return metrics.horizontalAdvance(text()) <= width(); }
};

// A signatory's name: wrapped onto as many lines as it needs, and shrunk when a single word
// is wider than the block, so a name is never cut.
class SignatureNameLabel : public ShrinkingLabel
{
public:
    static constexpr int largest = 14;
    static constexpr int smallest = 6;

    SignatureNameLabel()
        : ShrinkingLabel(largest, smallest, darkBlue)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    void setName(const QString& name)
    {
        if (name == text())
            return;
        setText(name);
        setAccessibleName(name);
        fit();
    }

protected:
    bool fits(const QFontMetrics& metrics) const override
    {
        const QStringList words = text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString& word : words) {
            if (metrics.horizontalAdvance(word) > width())
                return false;
        }
        return true;
    }
};

// Painted behind the tinted data rows: a rounded fill, no border.
class RowBackground : public QWidget
{
public:
    explicit RowBackground(const QColor& fill)
        : m_fill(fill)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    QColor m_fill;
};

// The title banner's dark blue gradient with rounded corners.
class BannerBackground : public QFrame
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, darkBlue);
        gradient.setColorAt(1, initialBlue);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

} // namespace

// A card of the page: a rounded fill with a thin border, painted, so that its colours can
// change without a style sheet.
class ReportCard : public QFrame
{
public:
    explicit ReportCard(const QString& objectName, const QColor& fill = Qt::white, const QColor& border = cardBorder,
        double radius = 12)
        : m_fill(fill)
        , m_border(border)
        , m_radius(radius)
    {
        setObjectName(objectName);
    }

    void setColours(const QColor& fill, const QColor& border)
    {
        if (fill == m_fill && border == m_border)
            return;
        m_fill = fill;
        m_border = border;
        update();
    }
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_border == m_fill ? QPen(Qt::NoPen) : QPen(m_border, 1));
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_fill;
    QColor m_border;
    double m_radius;
};

namespace {

ReportCard* panel(const QString& objectName, const QColor& fill = Qt::white, const QColor& border = cardBorder)
{
    auto* card = new ReportCard(objectName, fill, border);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 18);
    layout->setSpacing(10);
    return card;
}

// An icon and a title in a colour.
QWidget* sectionTitle(Icon icon, const QString& title, const QColor& colour = darkBlue)
{
    QLabel* text = nullptr;
    QWidget* row = kit::sectionTitle(iconPixmap(icon, colour, 20), title, 17, colour, {}, &text);
    text->setObjectName(QStringLiteral("sectionTitle"));
    return row;
}

// The label in small capitals above its value; returns the value's label.
QLabel* detail(FlowLayout* flow, const QString& caption, const QString& objectName)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel* top = label(caption.toUpper(), 11, true, grey);
    QFont f = top->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    top->setFont(f);
    layout->addWidget(top);
    QLabel* bottom = label(QString(), 16, true, darkBlue);
    bottom->setObjectName(objectName);
    layout->addWidget(bottom);
    box->setMinimumWidth(110);
    flow->addWidget(box);
    return bottom;
}

using Figure = double SurveyResults::*;
using R = SurveyResults;

// One line per row: the label in three fifths, the value right-aligned and bold; the value
// labels are appended to `values`.
QWidget* dataRows(const Figure* rows, std::size_t count, std::vector<QLabel*>& values)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < count; ++i) {
        QWidget* line = i % 2 == 0 ? static_cast<QWidget*>(new RowBackground(rowTint)) : new QWidget;
        line->setObjectName(QStringLiteral("dataRow"));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(10, 7, 10, 7);
        h->setSpacing(8);
        const QString name = QString::fromUtf8(resultFigure(rows[i]).label);
        QLabel* caption = label(name, 13, false, grey);
        caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QLabel* value = label(dash, 13, true, darkBlue);
        value->setObjectName(QStringLiteral("value:") + name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        h->addWidget(caption, 3);
        h->addWidget(value, 2);
        layout->addWidget(line);
        values.push_back(value);
    }
    return box;
}

// The rows of a survey's record, in the order recordTexts() gives their values.
QStringList recordRowNames()
{
    QStringList names {QStringLiteral("Read at")};
    for (int m = 0; m < 3; ++m)
        names << markName(m) + QStringLiteral(" port / starboard") << markName(m) + QStringLiteral(" mean");
    for (int m = 0; m < 3; ++m)
        names << markOffsetLabel(m);
    names << QStringLiteral("Keel thickness") << QStringLiteral("Water density");
    return names;
}

QStringList recordTexts(const ReportSurveyRecord& record)
{
    QStringList texts {record.readAt};
    for (const ReportMarkReading& mark : record.marks)
        texts << mark.port + QStringLiteral(" / ") + mark.starboard << mark.mean;
    for (const ReportMarkReading& mark : record.marks)
        texts << mark.offset;
    texts << record.keelThickness << record.density;
    return texts;
}

// The record's rows, as the figures' rows look; the value labels are named "record:" + the row.
QWidget* recordRows(std::vector<QLabel*>& values)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("observedReadings"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QStringList names = recordRowNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        QWidget* line = i % 2 == 0 ? static_cast<QWidget*>(new RowBackground(rowTint)) : new QWidget;
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(10, 5, 10, 5);
        h->setSpacing(8);
        QLabel* caption = label(names[i], 13, false, grey);
        caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QLabel* value = label(dash, 13, true, darkBlue);
        value->setObjectName(QStringLiteral("record:") + names[i]);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        h->addWidget(caption, 3);
        h->addWidget(value, 2);
        layout->addWidget(line);
        values.push_back(value);
    }
    return box;
}

// A survey's tanks as its calculation details list them: for each tank its name and kind with its
// weight, under them the reading, the volume and the density; then the subtotal of each kind and
// the total. Two lines a tank keep every figure readable in the narrowest panel.
QWidget* tankList(const ReportTankTable& table)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("tankList"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QColor figures = table.valid ? darkBlue : grey;
    for (std::size_t i = 0; i < table.lines.size(); ++i) {
        const ReportTankLine& tank = table.lines[i];
        QWidget* line = i % 2 == 0 ? static_cast<QWidget*>(new RowBackground(rowTint)) : new QWidget;
        line->setObjectName(QStringLiteral("tankLine"));
        auto* v = new QVBoxLayout(line);
        v->setContentsMargins(10, 6, 10, 6);
        v->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        QLabel* name = label(tank.tank, 13, true, darkBlue);
        name->setObjectName(QStringLiteral("tankName"));
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setWordWrap(true); // a long name takes two lines rather than lose its end
        QLabel* kind = label(tank.kind, 13, false, grey);
        kind->setObjectName(QStringLiteral("tankKind"));
        kind->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        kind->setWordWrap(true);
        QLabel* weight = label(tank.weight, 13, true, figures);
        weight->setObjectName(QStringLiteral("tankWeight"));
        weight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        weight->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Fixed shares, so the kinds stand in one column whatever the weights' widths.
        top->addWidget(name, 5);
        top->addWidget(kind, 4);
        top->addWidget(weight, 3);
        v->addLayout(top);
        const QString figuresText
            = tank.reading + QStringLiteral("  ·  ") + tank.volume + QStringLiteral("  ·  ") + tank.density;
        QLabel* under = label(figuresText, 12, false, grey);
        under->setObjectName(QStringLiteral("tankFigures"));
        under->setWordWrap(true);
        v->addWidget(under);
        line->setAccessibleName(tank.tank);
        layout->addWidget(line);
    }
    const auto sum = [&](const QString& caption, const QString& value, const QString& objectName, bool total) {
        auto* line = new QWidget;
        line->setObjectName(objectName);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(10, total ? 8 : 5, 10, total ? 4 : 5);
        h->setSpacing(8);
        QLabel* left = label(caption, 13, total, total ? darkBlue : grey);
        left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QLabel* right = label(value, 13, true, figures);
        right->setObjectName(QStringLiteral("value:") + caption);
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(left, 1);
        h->addWidget(right, 0);
        layout->addWidget(line);
    };
    auto* rule = new RowBackground(cardBorder);
    rule->setFixedHeight(1);
    layout->addWidget(rule);
    for (const auto& [kind, weight] : table.subtotals)
        sum(kind + QStringLiteral(" subtotal"), weight, QStringLiteral("tankSubtotal"), false);
    sum(QStringLiteral("Total of tanks"), table.total, QStringLiteral("tankTotal"), true);
    return box;
}

// The two survey panels: side by side in equal columns from `DraftReportView::sideBySideWidth`, else stacked.
class SurveyPanelsRow : public QWidget
{
public:
    SurveyPanelsRow(QWidget* initial, QWidget* final)
    {
        setObjectName(QStringLiteral("surveyPanels"));
        m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(16);
        m_layout->addWidget(initial, 1);
        m_layout->addWidget(final, 1);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const auto direction = event->size().width() >= DraftReportView::sideBySideWidth ? QBoxLayout::LeftToRight
                                                                                         : QBoxLayout::TopToBottom;
        if (m_layout->direction() != direction)
            m_layout->setDirection(direction);
    }

private:
    QBoxLayout* m_layout;
};

QPixmap bannerLogo(const std::optional<QByteArray>& companyLogo)
{
    constexpr int size = 72;
    constexpr int scale = 2;
    QPixmap out(size * scale, size * scale);
    out.setDevicePixelRatio(scale);
    out.fill(Qt::transparent);
    QImage image;
    bool chosen = false;
    if (companyLogo)
        chosen = image.loadFromData(*companyLogo);
    if (!chosen)
        image.load(assetPath(QStringLiteral("assets/logo/keltora_logo.png.PNG")));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), 14, 14);
    p.setClipPath(clip);
    if (chosen)
        p.fillPath(clip, Qt::white);
    if (!image.isNull()) {
        // A chosen logo fits inside the square; the built-in one covers it.
        const QSizeF shown
            = QSizeF(image.size())
                  .scaled(QSizeF(size, size), chosen ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        p.drawImage(
            QRectF((size - shown.width()) / 2, (size - shown.height()) / 2, shown.width(), shown.height()), image);
    }
    return out;
}

// The scrolled content: 20 pixels of margin, and the page centred at most 1400 pixels wide.
class PageHost : public QWidget
{
protected:
    void resizeEvent(QResizeEvent* event) override
    {
        const int width = event->size().width();
        const int left = std::max(20, (width - 1400) / 2);
        const int right = std::max(20, width - 1400 - left);
        if (layout())
            layout()->setContentsMargins(left, 20, right, 20);
        QWidget::resizeEvent(event);
    }
};

QPushButton* actionButton(const QString& text, Icon icon, bool filled)
{
    QPushButton* button = filled ? kit::filledButton(QIcon(), text) : kit::outlinedButton(QIcon(), text);
    button->setObjectName(text);
    button->setAccessibleName(text);
    button->setFont(theme::font(14, true));
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(iconPixmap(icon, filled ? QColor(Qt::white) : theme::lightBlue, 18)));
    button->setIconSize(QSize(18, 18));
    return button;
}

const char* const signatureRoles[] = {"Chief Officer", "Master", "Draft Surveyor"};

} // namespace

DraftReportView::DraftReportView(SurveyDocument* document, QWidget* parent)
    : QScrollArea(parent)
    , m_document(document)
    , m_state(&document->model())
    , m_qtServices(std::make_unique<QtReportServices>(this))
    , m_services(m_qtServices.get())
{
    setObjectName(QStringLiteral("draftReportView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    build();
    refresh();

    // A state update refreshes a shown page at once; edits are gathered into one refresh.
    // Any edit of what a survey's signature reads (inputs, any table, tanks) makes its figures stale.
    connect(m_state, &SurveyModel::changed, this, [this](SurveyChanges what) {
        if (what & (SurveyChange::rebuild | SurveyChange::logo)) {
            if (isVisible())
                refresh();
            else
                m_stale = true;
        }
        if (what & ~(SurveyChanges(SurveyChange::rebuild) | SurveyChange::logo))
            changed();
    });
}

DraftReportView::~DraftReportView() = default;

void DraftReportView::setReportServices(ReportServices* services)
{
    m_services = services ? services : m_qtServices.get();
}

void DraftReportView::exportPdf()
{
    keltora::exportPdf(*m_document, this, m_constantWarningSource ? m_constantWarningSource() : QString());
}

void DraftReportView::printReport()
{
    keltora::printReport(
        *m_document, *m_services, this, m_constantWarningSource ? m_constantWarningSource() : QString());
}

void DraftReportView::setConstantWarning(std::function<QString()> warning)
{
    m_constantWarningSource = std::move(warning);
    constantChecked();
}

void DraftReportView::constantChecked()
{
    changed();
}

void DraftReportView::pickCompanyLogo()
{
    keltora::pickCompanyLogo(*m_document, *m_services);
}

void DraftReportView::removeCompanyLogo()
{
    keltora::removeCompanyLogo(*m_state);
}

void DraftReportView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (m_stale)
        refresh();
}

void DraftReportView::changed()
{
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this]() {
        m_refreshQueued = false;
        if (isVisible())
            refresh();
        else
            m_stale = true;
    });
}

DraftReportView::SurveyPanel* DraftReportView::buildSurveyPanel(QWidget* card, bool initial)
{
    SurveyPanel& panel = initial ? m_initial : m_final;
    const QColor colour = initial ? initialBlue : finalTeal;
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    layout->addWidget(
        sectionTitle(Icon::drop, initial ? QStringLiteral("Initial survey") : QStringLiteral("Final survey"), colour));

    panel.notice = label(QStringLiteral("Inputs changed — recalculate"), 13, true, staleAmber);
    panel.notice->setObjectName(QStringLiteral("staleNotice"));
    panel.notice->setAccessibleName(panel.notice->text());
    panel.notice->setWordWrap(true);
    panel.notice->hide();
    layout->addWidget(panel.notice);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    const char* const captions[] = {"FWD", "MID", "AFT"};
    for (int i = 0; i < 3; ++i) {
        auto* tile = new ReportCard(QStringLiteral("tile"), overWhite(colour, 0.09), overWhite(colour, 0.09), 10);
        auto* v = new QVBoxLayout(tile);
        v->setContentsMargins(10, 10, 10, 10);
        v->setSpacing(2);
        QLabel* top = label(QString::fromLatin1(captions[i]), 11, true, colour);
        top->setAlignment(Qt::AlignCenter);
        v->addWidget(top);
        auto* number = new FitLabel(20, darkBlue);
        number->setObjectName(QStringLiteral("tile:") + QLatin1String(captions[i]));
        number->setAlignment(Qt::AlignCenter);
        v->addWidget(number);
        tiles->addWidget(tile, 1);
        panel.tiles[std::size_t(i)] = number;
    }
    layout->addLayout(tiles);
    layout->addWidget(dataRows(reportRows::survey.data(), reportRows::survey.size(), panel.values));
    panel.lightFlag = label(QString(), 13, true, staleAmber);
    panel.lightFlag->setObjectName(QStringLiteral("lightSurveyFlag"));
    panel.lightFlag->setWordWrap(true);
    panel.lightFlag->hide();
    layout->addWidget(panel.lightFlag);
    QLabel* readingsTitle = label(QStringLiteral("Observed readings"), 14, true, colour);
    readingsTitle->setContentsMargins(10, 6, 10, 0);
    layout->addWidget(readingsTitle);
    layout->addWidget(recordRows(panel.record));

    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("calculationDetailsToggle"));
    toggle->setText(QStringLiteral("Calculation details"));
    // Each survey's panel has one: the name says whose.
    toggle->setAccessibleName((initial ? QStringLiteral("Initial survey ") : QStringLiteral("Final survey "))
        + QStringLiteral("calculation details"));
    toggle->setCheckable(true);
    toggle->setChecked(false);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setAutoRaise(true);
    toggle->setFont(theme::font(13, true));
    QPalette palette = toggle->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Button, Qt::white);
    toggle->setPalette(palette);
    toggle->setCursor(Qt::PointingHandCursor);
    layout->addWidget(toggle);
    QWidget* details = dataRows(reportRows::details.data(), reportRows::details.size(), panel.values);
    details->setObjectName(QStringLiteral("calculationDetails"));
    for (QLabel** working : {&panel.markWorking, &panel.displacementWorking}) {
        *working = label(QString(), 12, false, darkBlue);
        (*working)->setWordWrap(true);
        (*working)->setContentsMargins(10, 6, 10, 0);
        details->layout()->addWidget(*working);
    }
    panel.markWorking->setObjectName(QStringLiteral("markCorrectionWorking"));
    panel.displacementWorking->setObjectName(QStringLiteral("displacementWorking"));
    panel.method = label(QString(), 12, false, grey);
    panel.method->setObjectName(QStringLiteral("calculationMethod"));
    panel.method->setWordWrap(true);
    panel.method->setContentsMargins(10, 6, 10, 4);
    details->layout()->addWidget(panel.method);
    panel.comparison = dataRows(reportRows::comparison.data(), reportRows::comparison.size(), panel.comparisonValues);
    panel.comparison->setObjectName(QStringLiteral("methodComparison"));
    details->layout()->addWidget(panel.comparison);
    panel.tanks = new QWidget;
    panel.tanks->setObjectName(QStringLiteral("tanks"));
    {
        auto* v = new QVBoxLayout(panel.tanks);
        v->setContentsMargins(0, 10, 0, 0);
        v->setSpacing(6);
        QLabel* title = label(QStringLiteral("Tanks"), 14, true, colour);
        title->setObjectName(QStringLiteral("tanksTitle"));
        title->setContentsMargins(10, 0, 10, 0);
        v->addWidget(title);
    }
    panel.tanks->hide();
    details->layout()->addWidget(panel.tanks);
    details->setVisible(false);
    layout->addWidget(details);
    panel.readingChecks = label(QString(), 12, false, staleAmber);
    panel.readingChecks->setObjectName(QStringLiteral("readingChecks"));
    panel.readingChecks->setWordWrap(true);
    panel.readingChecks->hide();
    layout->addWidget(panel.readingChecks);
    QObject::connect(toggle, &QToolButton::toggled, details, [toggle, details](bool open) {
        details->setVisible(open);
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    layout->addStretch(1);
    return &panel;
}

void DraftReportView::build()
{
    auto* host = new PageHost;
    host->setObjectName(QStringLiteral("draftReportHost"));
    host->setAutoFillBackground(true);
    QPalette background = host->palette();
    background.setColor(QPalette::Window, theme::background);
    host->setPalette(background);
    auto* outer = new QHBoxLayout(host);
    outer->setContentsMargins(20, 20, 20, 20);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("reportPage"));
    outer->addWidget(page, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_selectLogo = actionButton(QStringLiteral("Select logo"), Icon::image, false);
    m_removeLogo = actionButton(QStringLiteral("Remove logo"), Icon::remove, false);
    m_print = actionButton(QStringLiteral("Print"), Icon::printer, false);
    m_exportPdf = actionButton(QStringLiteral("Export PDF"), Icon::pdf, true);
    m_removeLogo->hide();
    connect(m_print, &QPushButton::clicked, this, &DraftReportView::printReport);
    connect(m_selectLogo, &QPushButton::clicked, this, &DraftReportView::pickCompanyLogo);
    connect(m_removeLogo, &QPushButton::clicked, this, &DraftReportView::removeCompanyLogo);
    connect(m_exportPdf, &QPushButton::clicked, this, &DraftReportView::exportPdf);
    actions->addWidget(m_selectLogo);
    actions->addWidget(m_removeLogo);
    actions->addWidget(m_print);
    actions->addWidget(m_exportPdf);
    layout->addLayout(actions);

    // The title banner.
    auto* banner = new BannerBackground;
    banner->setObjectName(QStringLiteral("reportBanner"));
    {
        auto* row = new QHBoxLayout(banner);
        row->setContentsMargins(22, 20, 22, 20);
        row->setSpacing(18);
        m_logo = new QLabel;
        m_logo->setObjectName(QStringLiteral("reportLogo"));
        m_logo->setAccessibleName(QStringLiteral("Report logo"));
        m_logo->setFixedSize(72, 72);
        row->addWidget(m_logo, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        QLabel* caption = label(QStringLiteral("DRAFT SURVEY REPORT"), 12, true, lightCyan);
        QFont f = caption->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
        caption->setFont(f);
        texts->addWidget(caption);
        m_vesselName = label(QString(), 30, true, Qt::white);
        m_vesselName->setObjectName(QStringLiteral("reportVesselName"));
        m_vesselName->setWordWrap(true);
        texts->addWidget(m_vesselName);
        m_voyage = label(QString(), 14, false, QColor(0xDC, 0xE8, 0xF3));
        m_voyage->setObjectName(QStringLiteral("reportVoyage"));
        texts->addWidget(m_voyage);
        row->addLayout(texts, 1);
    }
    layout->addWidget(banner);

    // The particulars.
    {
        ReportCard* card = panel(QStringLiteral("particularsPanel"));
        card->layout()->addWidget(sectionTitle(Icon::boat, QStringLiteral("Vessel particulars")));
        auto* holder = new QWidget;
        auto* flow = new FlowLayout(36, 12, holder);
        const char* const captions[] = {"LOA", "LBP", "Breadth", "Summer draft", "Lightship"};
        for (int i = 0; i < 5; ++i)
            m_particulars[std::size_t(i)]
                = detail(flow, QLatin1String(captions[i]), QStringLiteral("particular:") + QLatin1String(captions[i]));
        m_place = detail(flow, QStringLiteral("Place of survey"), QStringLiteral("particular:Place of survey"));
        card->layout()->addWidget(holder);
        layout->addWidget(card);
    }

    ReportCard* initialCard = panel(QStringLiteral("initialSurveyPanel"));
    ReportCard* finalCard = panel(QStringLiteral("finalSurveyPanel"));
    buildSurveyPanel(initialCard, true);
    buildSurveyPanel(finalCard, false);
    layout->addWidget(new SurveyPanelsRow(initialCard, finalCard));

    // The cargo result.
    {
        m_resultCard = panel(QStringLiteral("surveyResultPanel"));
        m_resultCard->layout()->addWidget(sectionTitle(Icon::checklist, QStringLiteral("Survey result")));
        m_headline = label(QString(), 18, true, grey);
        m_headline->setObjectName(QStringLiteral("cargoHeadline"));
        m_headline->setWordWrap(true);
        // Its size and colour come from rules keyed on what it says, never from setFont or the
        // palette: the polish that moves the lazily built screen into its tab put back the font
        // the label was made with, so the first visit showed the small grey headline.
        m_headline->setStyleSheet(
            QStringLiteral("QLabel#cargoHeadline { font-size: 18px; font-weight: bold; color: %1; }"
                           "QLabel#cargoHeadline[cargo=\"loaded\"] { font-size: 28px; color: %2; }"
                           "QLabel#cargoHeadline[cargo=\"discharged\"] { font-size: 28px; color: %3; }")
                .arg(grey.name(), finalTeal.name(), brickRed.name()));
        m_resultCard->layout()->addWidget(m_headline);
        m_constant = label(QString(), 14, true, grey);
        m_constant->setObjectName(QStringLiteral("reportConstant"));
        m_constant->setWordWrap(true);
        m_constant->hide();
        m_resultCard->layout()->addWidget(m_constant);
        m_constantWarning = label(QString(), 13, false, staleAmber);
        m_constantWarning->setObjectName(QStringLiteral("reportConstantWarning"));
        m_constantWarning->setWordWrap(true);
        m_constantWarning->hide();
        m_resultCard->layout()->addWidget(m_constantWarning);
        auto* holder = new QWidget;
        auto* flow = new FlowLayout(36, 12, holder);
        m_initialNet = detail(flow, QStringLiteral("Initial net"), QStringLiteral("result:Initial net"));
        m_finalNet = detail(flow, QStringLiteral("Final net"), QStringLiteral("result:Final net"));
        m_resultCard->layout()->addWidget(holder);
        layout->addWidget(m_resultCard);
    }
    m_uncertainty = new CargoUncertaintySection(*m_state);
    layout->addWidget(m_uncertainty);
    // The stages of a loading in stages, shown only when the survey has them.
    layout->addWidget(new ReportStagesPanel(*m_state));

    // The signature blocks.
    {
        ReportCard* card = panel(QStringLiteral("signaturesPanel"));
        card->layout()->addWidget(sectionTitle(Icon::pen, QStringLiteral("Signatures")));
        auto* holder = new QWidget;
        auto* flow = new FlowLayout(24, 20, holder);
        for (int i = 0; i < 3; ++i) {
            const QString role = QLatin1String(signatureRoles[i]);
            auto* block = new QWidget;
            block->setObjectName(QStringLiteral("signature:") + role);
            block->setFixedWidth(180);
            auto* v = new QVBoxLayout(block);
            v->setContentsMargins(0, 28, 0, 0);
            v->setSpacing(4);
            auto* rule = new RowBackground(grey);
            rule->setFixedHeight(1);
            v->addWidget(rule);
            auto* name = new SignatureNameLabel;
            name->setObjectName(QStringLiteral("signatureName"));
            v->addWidget(name);
            QLabel* under = label(role, 11, false, grey);
            under->setObjectName(QStringLiteral("signatureRole"));
            under->setAlignment(Qt::AlignHCenter);
            v->addWidget(under);
            flow->addWidget(block);
            m_signatureNames[std::size_t(i)] = name;
        }
        card->layout()->addWidget(holder);
        layout->addWidget(card);
    }
    layout->addStretch(1);
    setWidget(host);
}

void DraftReportView::fillTanks(SurveyPanel& panel, const ReportTankTable& tanks)
{
    if (panel.tankList && tanks == panel.shownTanks)
        return;
    delete panel.tankList;
    panel.tankList = nullptr;
    panel.shownTanks = tanks;
    panel.tanks->setVisible(!tanks.empty());
    if (tanks.empty())
        return;
    panel.tankList = tankList(tanks);
    panel.tanks->layout()->addWidget(panel.tankList);
}

void DraftReportView::fillSurveyPanel(SurveyPanel& panel, const DraftReportSurvey& s, bool stale,
    const QStringList& checks, const ReportTankTable& tanks, const QString& keelThickness)
{
    fillTanks(panel, tanks);
    panel.notice->setVisible(stale);
    const QString checksText = checks.isEmpty() ? QString() : QStringLiteral("Reading checks: ") + checks.join(u' ');
    panel.readingChecks->setText(checksText);
    panel.readingChecks->setAccessibleName(checksText);
    panel.readingChecks->setVisible(!checks.isEmpty());
    for (std::size_t i = 0; i < reportRows::draughts.size(); ++i) {
        auto* tile = static_cast<FitLabel*>(panel.tiles[i]);
        tile->setFittedText(figureText(s, resultFigure(reportRows::draughts[i]), false));
        kit::setTextColour(tile, s.valid ? darkBlue : grey);
    }
    std::size_t index = 0;
    for (const auto& rows :
        {std::span<const Figure>(reportRows::survey), std::span<const Figure>(reportRows::details)}) {
        for (Figure row : rows) {
            QLabel* value = panel.values[index++];
            value->setText(detailFigureText(s, resultFigure(row), false));
            kit::setTextColour(value, s.valid ? darkBlue : grey);
        }
    }
    const bool trimmed = s.valid && s.results.method == SurveyResults::Method::trimmedTables;
    const bool beyondTrims = s.valid && s.results.method == SurveyResults::Method::evenKeelBeyondTrims;
    panel.method->setText(!s.valid ? QString()
            : trimmed ? QStringLiteral("Hydrostatics read in the trimmed tables at the vessel’s own trim; no trim "
                                       "corrections.")
            : beyondTrims ? QStringLiteral("Hydrostatics read in the even-keel table, with the trim corrections: the "
                                           "trim is outside the trimmed tables.")
                          : QStringLiteral("Hydrostatics read in the even-keel table, with the trim corrections."));
    panel.method->setAccessibleName(panel.method->text());
    const QString flag = lightSurveyFlag(s);
    panel.lightFlag->setText(flag);
    panel.lightFlag->setAccessibleName(flag);
    panel.lightFlag->setVisible(!flag.isEmpty());
    const QString marks = draughtWorking(s, keelThickness);
    const QString displacement = displacementWorking(s);
    panel.markWorking->setText(marks.isEmpty() ? QString() : QStringLiteral("Draughts: ") + marks + u'.');
    panel.displacementWorking->setText(
        displacement.isEmpty() ? QString() : QStringLiteral("Displacement: ") + displacement + u'.');
    for (QLabel* working : {panel.markWorking, panel.displacementWorking}) {
        working->setAccessibleName(working->text());
        working->setVisible(!working->text().isEmpty());
    }
    panel.method->setVisible(s.valid);
    panel.comparison->setVisible(trimmed);
    for (std::size_t i = 0; i < reportRows::comparison.size(); ++i) {
        panel.comparisonValues[i]->setText(figureText(s, resultFigure(reportRows::comparison[i]), false));
        kit::setTextColour(panel.comparisonValues[i], darkBlue);
    }
}

void DraftReportView::refresh()
{
    ++m_refreshCount;
    m_stale = false;
    const SurveySnapshot snapshot = m_state->snapshot();
    const DraftReportSurvey initial = reportSurvey(snapshot, Survey::initial);
    const DraftReportSurvey final = reportSurvey(snapshot, Survey::final);
    const ReportParticulars particulars = reportParticulars(snapshot);

    if (!m_logoShown || m_shownLogo != m_state->companyLogo()) {
        m_logo->setPixmap(bannerLogo(m_state->companyLogo()));
        m_shownLogo = m_state->companyLogo();
        m_logoShown = true;
    }
    m_removeLogo->setVisible(m_state->companyLogo().has_value());

    const QString name = particulars.vesselName.trimmed();
    m_vesselName->setText(name.isEmpty() ? QStringLiteral("Vessel report") : name);
    m_voyage->setText(QStringLiteral("Voyage ") + valueOrDash(particulars.voyageNumber) + QStringLiteral("  •  ")
        + valueOrDash(particulars.port));
    const QString m = QStringLiteral(" m");
    m_particulars[0]->setText(valueOrDash(particulars.loa, m));
    m_particulars[1]->setText(valueOrDash(particulars.lbp, m));
    m_particulars[2]->setText(valueOrDash(particulars.breadth, m));
    m_particulars[3]->setText(valueOrDash(particulars.summerDraft, m));
    m_particulars[4]->setText(valueOrDash(particulars.lightship, QStringLiteral(" t")));
    m_place->setText(reportPlace(snapshot));
    for (Survey survey : {Survey::initial, Survey::final}) {
        SurveyPanel& panel = survey == Survey::initial ? m_initial : m_final;
        const QStringList texts = recordTexts(reportSurveyRecord(snapshot, survey, false));
        for (std::size_t i = 0; i < panel.record.size(); ++i)
            panel.record[i]->setText(texts.at(qsizetype(i)));
    }

    // Figures calculated for inputs that have changed since are not shown; the panel says why.
    fillSurveyPanel(m_initial, initial, surveyResultState(snapshot, Survey::initial) == ResultState::stale,
        surveyReadingWarnings(surveyReadingTexts(snapshot, Survey::initial)),
        reportTankTable(snapshot, Survey::initial), snapshot.input(Survey::initial, SurveyRole::keelThickness));
    fillSurveyPanel(m_final, final, surveyResultState(snapshot, Survey::final) == ResultState::stale,
        surveyReadingWarnings(surveyReadingTexts(snapshot, Survey::final)), reportTankTable(snapshot, Survey::final),
        snapshot.input(Survey::final, SurveyRole::keelThickness));

    const bool both = cargoResultState(snapshot) == ResultState::current;
    const double cargoWeight = snapshot.cargoWeight;
    const QColor accent = cargoWeight >= 0 ? finalTeal : brickRed;
    if (both) {
        m_resultCard->setColours(overWhite(accent, 0.09), overWhite(accent, 0.35));
        m_headline->setText(cargoHeadline(cargoWeight));
        kit::setStyleProperty(
            m_headline, "cargo", cargoWeight >= 0 ? QStringLiteral("loaded") : QStringLiteral("discharged"));
    } else {
        m_resultCard->setColours(Qt::white, QColor(0xC4, 0xCC, 0xD6));
        m_headline->setText(QStringLiteral("Calculate both surveys to view cargo quantity."));
        kit::setStyleProperty(m_headline, "cargo", QString());
    }
    m_uncertainty->showJob(snapshot, m_state->uncertaintySettings(), both);
    const QString constant = reportConstantLine(snapshot);
    const QString warning = !constant.isEmpty() && m_constantWarningSource ? m_constantWarningSource() : QString();
    m_constant->setText(constant);
    m_constant->setAccessibleName(constant);
    m_constant->setVisible(!constant.isEmpty());
    m_constantWarning->setText(warning);
    m_constantWarning->setAccessibleName(warning);
    m_constantWarning->setVisible(!warning.isEmpty());
    m_initialNet->setText(figureText(initial, resultFigure(&R::netDisplacement), false));
    m_finalNet->setText(figureText(final, resultFigure(&R::netDisplacement), false));

    const auto signatures = reportSignatures(snapshot);
    for (std::size_t i = 0; i < m_signatureNames.size() && i < signatures.size(); ++i) {
        const QString trimmed = signatures[i].second.trimmed();
        static_cast<SignatureNameLabel*>(m_signatureNames[i])
            ->setName(trimmed.isEmpty() ? signatures[i].first : trimmed);
    }
}

} // namespace keltora
