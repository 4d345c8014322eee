#include "style_sheet.h"

#include "common/ui/theme.h"

#include <QApplication>
#include <QRegularExpression>

#include <utility>

namespace keltora::style {

namespace {

struct Tone
{
    const char* name;
    QColor colour;
};

// The colours a text of the kit can take.
const Tone tones[] = {
    {"text", theme::text},
    {"muted", theme::mutedText},
    {"lightBlue", theme::lightBlue},
    {"cyan", theme::cyan},
    {"aqua", theme::aqua},
    {"teal", theme::teal},
    {"amber", theme::amber},
    {"red", theme::red},
    {"green", theme::green},
    {"orange", theme::orange},
    {"border", theme::border},
    {"white", QColor(Qt::white)},
};

// The containers whose own rules give every label a colour: a toned text inside them keeps its tone.
const char* const labelContexts[] = {"#hydrostaticDataView", "QDialog#aboutDialog", "QDialog#licenseDialog",
    "QDialog#openSourceNoticesDialog", "QDialog#hydroImportWarnings"};

QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(
        a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t, a.blueF() * (1 - t) + b.blueF() * t);
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// "rgba(r, g, b, 0.120)": the report's colours with a fractional alpha.
QString rgbaFraction(const QColor& colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

// Replaces every @name@ in `rules` by its colour.
QString fill(QString rules, const std::initializer_list<std::pair<const char*, QString>>& colours)
{
    for (const auto& [name, value] : colours)
        rules.replace(QLatin1Char('@') + QLatin1String(name) + QLatin1Char('@'), value);
    return rules;
}

// The colours of the theme by the names the rules below use.
QString themed(const QString& rules)
{
    return fill(rules,
        {{"background", theme::css(theme::background)}, {"surface", theme::css(theme::surface)},
            {"card", theme::css(theme::card)}, {"fieldFill", theme::css(theme::fieldFill)},
            {"border", theme::css(theme::border)}, {"text", theme::css(theme::text)},
            {"muted", theme::css(theme::mutedText)}, {"lightBlue", theme::css(theme::lightBlue)},
            {"cyan", theme::css(theme::cyan)}, {"teal", theme::css(theme::teal)}, {"amber", theme::css(theme::amber)},
            {"amberBackground", theme::css(theme::amberBackground)}});
}

QString base()
{
    return themed(QStringLiteral(
        "QWidget { font-family: Inter; }"
        "#titleBar { background: @surface@; border-bottom: 1px solid @border@; }"
        "#informationButton::menu-indicator { image: none; width: 0px; }"
        "QTabWidget::pane { border: none; }"
        "QTabBar { background: @surface@; }"
        "QTabBar::tab { color: @muted@; background: transparent; padding: 10px 18px; font-size: 14px;"
        " border-bottom: 3px solid transparent; }"
        "QTabBar::tab:selected { color: @lightBlue@; font-size: 16px; font-weight: bold;"
        " border-bottom: 3px solid @lightBlue@; }"
        "QTabBar::tab:hover { color: @text@; }"
        "QMenu { background: @card@; color: @text@; border: 1px solid @border@; }"
        "QMenu::item { padding: 8px 20px; }"
        "QMenu::item:selected { background: @border@; }"
        "QToolTip { color: @text@; background: @card@; border: 1px solid @border@; }"
        // A selected cell reads light on the theme's dark outline colour in every table, whatever
        // the table's own background (the report's panels are white): at least 4.5 : 1.
        "QAbstractItemView { selection-background-color: @border@; selection-color: @text@; }"
        "QScrollBar:vertical { background: @surface@; width: 12px; margin: 0; }"
        "QScrollBar:horizontal { background: @surface@; height: 12px; margin: 0; }"
        "QScrollBar::handle { background: @border@; border-radius: 5px; min-height: 32px; min-width: 32px;"
        " margin: 2px; }"
        "QScrollBar::handle:hover { background: @muted@; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
}

// The kit's parts as every screen shows them.
QString kit()
{
    return themed(QStringLiteral(
        "QFrame[role=\"card\"] { background: @card@; border: 1px solid @border@; border-radius: 12px; }"
        "QLabel[letters=\"wide\"] { letter-spacing: 1px; }"
        "QComboBox[role=\"dropDown\"] { color: @text@; background: @fieldFill@; border: 1px solid @border@;"
        " border-radius: 6px; padding: 4px 8px; }"
        "QComboBox[role=\"dropDown\"]:focus, QComboBox[role=\"dropDown\"]:on { border: 1px solid @cyan@; }"
        // With a single entry there is nothing to choose: the text dims, the box stays the theme's.
        "QComboBox[role=\"dropDown\"]:disabled { color: @muted@; background: @fieldFill@; }"
        "QComboBox[role=\"dropDown\"] QAbstractItemView { color: @text@; background: @fieldFill@;"
        " border: 1px solid @border@; selection-background-color: @card@; selection-color: @text@; outline: 0; }"
        "QLineEdit[role=\"field\"] { color: @text@; background: @fieldFill@; border: 1px solid @border@;"
        " border-radius: 6px; padding: 4px 8px; }"
        "QLineEdit[role=\"field\"]:focus { border: 1px solid @cyan@; }"
        // A spin box reads as a field: the same fill and outline, its arrows on the fill.
        "QAbstractSpinBox[role=\"field\"] { color: @text@; background: @fieldFill@; border: 1px solid @border@;"
        " border-radius: 6px; padding: 4px 6px; selection-background-color: @border@; selection-color: @text@; }"
        "QAbstractSpinBox[role=\"field\"]:focus { border: 1px solid @cyan@; }"
        "QAbstractSpinBox[role=\"field\"]:disabled { color: @muted@; }"
        "QAbstractSpinBox[role=\"field\"]::up-button, QAbstractSpinBox[role=\"field\"]::down-button {"
        " subcontrol-origin: border; width: 18px; background: transparent; border: none; }"
        "QAbstractSpinBox[role=\"field\"]::up-button { subcontrol-position: top right; }"
        "QAbstractSpinBox[role=\"field\"]::down-button { subcontrol-position: bottom right; }"
        "QAbstractSpinBox[role=\"field\"]::up-button:hover, QAbstractSpinBox[role=\"field\"]::down-button:hover {"
        " background: @card@; }"
        "QAbstractSpinBox[role=\"field\"]::up-arrow { width: 0; height: 0; border-left: 4px solid transparent;"
        " border-right: 4px solid transparent; border-bottom: 5px solid @muted@; }"
        "QAbstractSpinBox[role=\"field\"]::down-arrow { width: 0; height: 0; border-left: 4px solid transparent;"
        " border-right: 4px solid transparent; border-top: 5px solid @muted@; }"));
}

QString toneRules()
{
    QString rules;
    for (const Tone& tone : tones) {
        const QString selector = QStringLiteral("*[tone=\"%1\"]").arg(QLatin1String(tone.name));
        QStringList selectors {selector};
        for (const char* context : labelContexts)
            selectors << QLatin1String(context) + QLatin1Char(' ') + selector;
        rules += selectors.join(QStringLiteral(", ")) + QStringLiteral(" { color: %1; }").arg(theme::css(tone.colour));
    }
    return rules;
}

QString messageBar()
{
    const std::pair<const char*, QColor> kinds[]
        = {{"confirmation", theme::success}, {"importWarnings", QColor(0xB4, 0x53, 0x09)},
            {"importFailure", QColor(0xC2, 0x41, 0x0C)}, {"failure", QColor(0x8B, 0x2C, 0x2C)}};
    QString rules
        = QStringLiteral("#messageBar { background: %1; border-radius: 6px; }").arg(theme::css(theme::surface));
    for (const auto& [kind, colour] : kinds)
        rules += QStringLiteral("#messageBar[messageKind=\"%1\"] { background: %2; }")
                     .arg(QLatin1String(kind), theme::css(colour));
    return rules
        + QStringLiteral("#messageBar QLabel { color: white; background: transparent; }"
                         "#messageBar QPushButton { color: white; background: transparent; border: 1px solid white;"
                         " border-radius: 4px; padding: 4px 12px; font-weight: bold; }"
                         "#messageBar #dismissMessage { border: none; padding: 4px 6px; }");
}

QString floatingLabelField()
{
    return QStringLiteral("keltora--FloatingLabelField { background: transparent; border: none; padding: 0px;"
                          " color: %1; selection-background-color: %2; selection-color: #ffffff; }")
        .arg(theme::css(theme::text), theme::css(theme::cyan.darker(170)));
}

QString draftSurveyForm()
{
    QString rules = themed(QStringLiteral(
        "QScrollArea#draftSurveyForm { background: @background@; border: none; }"
        "QWidget#draftSurveyHost { background: @background@; }"
        "QFrame#draftSurveyPanel { background: @surface@; border: 1px solid @border@; border-radius: 14px; }"));
    rules += QStringLiteral("QFrame#planPreviewBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                 .arg(theme::css(theme::fieldFill), rgba(withAlpha(theme::border, 160)));
    const std::pair<const char*, QColor> cards[]
        = {{"initialSurveyCard", theme::lightBlue}, {"finalSurveyCard", theme::cyan}};
    for (const auto& [name, accent] : cards)
        rules += QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                     .arg(QLatin1String(name), theme::css(theme::card), rgba(withAlpha(accent, 110)));
    // The warning boxes of a survey card.
    rules += themed(QStringLiteral("QFrame[role=\"warningBox\"] { background: @amberBackground@;"
                                   " border: 1px solid @amber@; border-radius: 10px; }"));
    // Text drawn on filled accent buttons.
    const QColor onAccent {0x08, 0x11, 0x1D};
    // The survey cards' accents, and the intermediate surveys' aqua.
    for (const QColor& accent : {theme::lightBlue, theme::cyan, theme::aqua}) {
        const QString button = QStringLiteral("#draftSurveyForm QPushButton[accent=\"%1\"]").arg(toneName(accent));
        rules += fill(QStringLiteral("@b@[kind=\"filled\"] { color: @on@; background: @a@; border: 2px solid @a@;"
                                     " border-radius: 10px; padding: 6px 18px; }"
                                     "@b@[kind=\"filled\"]:hover { background: @lighter@; border-color: @lighter@; }"
                                     "@b@[kind=\"filled\"]:pressed { background: @darker@; border-color: @darker@; }"
                                     "@b@[kind=\"filled\"]:focus { border-color: #ffffff; }"
                                     "@b@[kind=\"outlined\"] { color: @a@; background: transparent;"
                                     " border: 1px solid @a@; border-radius: 10px; padding: 6px 18px; }"
                                     "@b@[kind=\"outlined\"]:hover { background: @tint@; }"
                                     "@b@[kind=\"outlined\"]:pressed { background: @shade@; }"
                                     "@b@[kind=\"outlined\"]:focus { border: 2px solid #ffffff; }"
                                     "@b@:disabled { color: @muted@; border-color: @line@; background: transparent; }"),
            {{"b", button}, {"on", theme::css(onAccent)}, {"a", theme::css(accent)},
                {"lighter", theme::css(accent.lighter(112))}, {"darker", theme::css(accent.darker(115))},
                {"tint", rgba(withAlpha(accent, 30))}, {"shade", rgba(withAlpha(accent, 60))},
                {"muted", theme::css(theme::mutedText)}, {"line", theme::css(theme::border)}});
    }
    return rules;
}

QString hydrostaticDataView()
{
    const QColor accent = theme::aqua;
    const QColor surface = mix(theme::background, accent, 0.04);
    const QColor line = mix(theme::border, accent, 0.15);
    QString rules = fill(
        QStringLiteral(
            "#hydrostaticDataView { background: @surface@; }"
            "#hydrostaticDataView QLabel { color: @text@; }"
            "#hydrostaticDataView QPushButton { border-radius: 8px; padding: 6px 14px; color: @accent@;"
            " border: 1px solid @accent@; background: transparent; }"
            "#hydrostaticDataView QPushButton:hover { background: @hover@; }"
            "#hydrostaticDataView QPushButton:disabled { color: @muted@; border-color: @line@; }"
            "#hydrostaticDataView QPushButton[kind=\"filled\"] { background: @accent@; color: @background@;"
            " border: none; }"
            "#hydrostaticDataView QPushButton[flat=\"true\"] { border: none; }"
            "#hydrostaticDataView QTableView { background: @rowEven@; alternate-background-color: @rowOdd@;"
            " color: @text@; border: 1px solid @line@; gridline-color: @line@; selection-background-color: @hover@; }"
            "#hydrostaticDataView QTableView::item { border-bottom: 1px solid @line@; padding-left: 6px; }"
            "#hydrostaticDataView QTableView QLineEdit { background: @fieldFill@; color: @text@;"
            " border: 1px solid @accent@; padding: 0 6px; }"
            "#hydrostaticDataView QHeaderView::section { background: @header@; color: @muted@; border: none;"
            " border-bottom: 1px solid @line@; padding: 4px; font-weight: 600; }"
            "#hydrostaticDataView QPlainTextEdit#hydroFindings { background: @fieldFill@; color: @text@;"
            " border: 1px solid @line@; border-radius: 6px; }"
            "#hydrostaticDataView QProgressBar#hydroImportProgressBar { background: @border@; border: none;"
            " border-radius: 3px; }"
            "#hydrostaticDataView QProgressBar#hydroImportProgressBar::chunk { background: @accent@;"
            " border-radius: 3px; }"),
        {{"surface", theme::css(surface)}, {"text", theme::css(theme::text)}, {"accent", theme::css(accent)},
            {"hover", theme::css(mix(surface, accent, 0.15))}, {"muted", theme::css(theme::mutedText)},
            {"line", theme::css(line)}, {"background", theme::css(theme::background)},
            {"rowEven", theme::css(mix(theme::surface, accent, 0.03))},
            {"rowOdd", theme::css(mix(theme::surface, accent, 0.07))}, {"fieldFill", theme::css(theme::fieldFill)},
            {"header", theme::css(mix(theme::card, accent, 0.06))}, {"border", theme::css(theme::border)}});
    // The summary chips: a text, a tint and a frame in one colour.
    for (const QColor& colour : {accent, theme::orange, theme::mutedText}) {
        rules += QStringLiteral("#hydrostaticDataView QLabel[role=\"chip\"][tone=\"%1\"] { color: %2;"
                                " background: rgba(%3, %4, %5, 36); border: 1px solid %2; border-radius: 12px;"
                                " padding: 4px 12px; }")
                     .arg(toneName(colour), theme::css(colour))
                     .arg(colour.red())
                     .arg(colour.green())
                     .arg(colour.blue());
    }
    return rules;
}

QString draftReportView()
{
    const QColor finalTeal {0x00, 0x7F, 0x86};
    QColor hover = theme::lightBlue;
    hover.setAlphaF(0.12f);
    return fill(
        QStringLiteral("#draftReportView QPushButton[kind=\"filled\"] { color: white; background: @teal@;"
                       " border: 1px solid @teal@; border-radius: 8px; padding: 8px 16px; }"
                       "#draftReportView QPushButton[kind=\"filled\"]:hover { background: @tealHover@; }"
                       "#draftReportView QPushButton[kind=\"outlined\"] { color: @blue@; background: transparent;"
                       " border: 1px solid @blue@; border-radius: 8px; padding: 8px 16px; }"
                       "#draftReportView QPushButton[kind=\"outlined\"]:hover { background: @blueHover@; }"),
        {{"teal", rgbaFraction(finalTeal)}, {"tealHover", rgbaFraction(finalTeal.lighter(115))},
            {"blue", rgbaFraction(theme::lightBlue)}, {"blueHover", rgbaFraction(hover)}});
}

QString shipDraft3DView()
{
    QString rules = themed(QStringLiteral(
        "#shipDraft3DView { background: @surface@; }"
        "QPushButton#initialToggle, QPushButton#finalToggle { background: @fieldFill@; color: @muted@;"
        " border: 1px solid @border@; padding: 7px 18px; font-weight: 700; }"
        "QPushButton#initialToggle:checked, QPushButton#finalToggle:checked { background: @lightBlue@;"
        " color: @background@; border-color: @lightBlue@; }"
        "QPushButton#importObjButton { background: transparent; color: @cyan@; border: 1px solid @cyan@;"
        " border-radius: 6px; padding: 7px 16px; font-weight: 600; }"
        "QPushButton#importObjButton:hover { background: @card@; }"
        // The hull colour is chosen from a list: it looks like the other drop-down lists, with
        // their arrow.
        "QToolButton#hullColorButton { background: @fieldFill@; color: @text@; border: 1px solid @border@;"
        " border-radius: 6px; padding: 5px 28px 5px 12px; }"
        "QToolButton#hullColorButton::menu-indicator { subcontrol-origin: padding;"
        " subcontrol-position: center right; right: 8px; width: 10px; height: 10px; }"
        "QToolButton#hullColorButton:hover { background: @card@; }"
        // The control the keyboard is on shows it.
        "#shipDraft3DView QPushButton:focus, #shipDraft3DView QToolButton:focus { border: 2px solid @text@; }"
        "QPushButton#useSampleModelButton { color: @lightBlue@; border: none; padding: 7px 10px; font-weight: 600; }"
        "QPushButton#resetViewButton { background: @fieldFill@; color: @text@; border: 1px solid @border@;"
        " border-radius: 6px; padding: 7px 14px; }"
        "QPushButton#resetViewButton:hover { background: @card@; }"
        "#shipDraft3DView #sceneCard { background: @background@; border: 1px solid @border@; border-radius: 12px; }"));
    const std::pair<const char*, QColor> cards[] = {{"AFT", theme::green}, {"MID", theme::amber}, {"FWD", theme::cyan}};
    for (const auto& [name, colour] : cards)
        rules += QStringLiteral("#draftCard%1 { background: rgba(18, 28, 43, 225); border: 1px solid %2;"
                                " border-radius: 10px; }")
                     .arg(QLatin1String(name), theme::css(colour));
    return rules;
}

QString finalTrimmingView()
{
    return themed(
        QStringLiteral(
            "QWidget#finalTrimmingContent { background: @background@; }"
            "QPushButton#orderButton { color: @lightBlue@; border: none; padding: 4px 2px; }"
            "#finalTrimmingContent QPushButton[kind=\"filled\"] { color: white; background: @teal@; border: none;"
            " border-radius: 8px; padding: 9px 18px; font-weight: bold; }"
            "#finalTrimmingContent QPushButton[kind=\"filled\"]:hover { background: @tealHover@; }"
            "QPushButton#copySourceLink { color: @cyan@; border: none; padding: 4px 0; text-align: left; }"
            "QPushButton#manualTurkish, QPushButton#manualEnglish { color: @muted@; background: transparent;"
            " border: 1px solid @border@; padding: 6px 18px; }"
            "QPushButton#manualTurkish:checked, QPushButton#manualEnglish:checked { color: @text@;"
            " background: @border@; font-weight: bold; }"))
        .replace(QStringLiteral("@tealHover@"), theme::css(theme::teal.lighter(115)));
}

QString dialogs()
{
    QString rules;
    // The About and licence dialogs, with their slim scroll bars.
    for (const char* name : {"aboutDialog", "licenseDialog"}) {
        rules += fill(themed(QStringLiteral(
                          "QDialog#@name@ { background: @surface@; border: 1px solid @border@; }"
                          "QDialog#@name@ QLabel { color: @text@; background: transparent; }"
                          "QDialog#@name@ QPushButton { background: @card@; color: @lightBlue@;"
                          " border: 1px solid @border@; border-radius: 8px; padding: 8px 22px; }"
                          "QDialog#@name@ QPushButton:hover { border-color: @lightBlue@; }"
                          "QDialog#@name@ QPushButton:focus { border-color: @cyan@; }"
                          "QDialog#@name@ QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
                          "QDialog#@name@ QScrollBar::handle:vertical { background: @border@; border-radius: 3px;"
                          " min-height: 32px; }"
                          "QDialog#@name@ QScrollBar::handle:vertical:hover { background: @muted@; }"
                          "QDialog#@name@ QScrollBar::add-line:vertical, QDialog#@name@ QScrollBar::sub-line:vertical"
                          " { height: 0; }"
                          "QDialog#@name@ QScrollBar::add-page:vertical, QDialog#@name@ QScrollBar::sub-page:vertical"
                          " { background: none; }")),
            {{"name", QLatin1String(name)}});
    }
    rules += themed(QStringLiteral(
        "QScrollArea#aboutScroll { background: transparent; border: none; }"
        "QScrollArea#aboutScroll QWidget#aboutContent { background: transparent; }"
        "QFrame#aboutDivider { background: @border@; }"
        "QScrollArea#licenseScrollBox { background: @fieldFill@; border: 1px solid @border@; border-radius: 8px; }"
        "QScrollArea#licenseScrollBox QWidget#licenseContent { background: @fieldFill@; }"
        "QLabel#licenseText { color: @text@; selection-background-color: @teal@; }"
        // The open-source licences.
        "QDialog#openSourceNoticesDialog { background: @card@; }"
        "QDialog#openSourceNoticesDialog QLabel { color: @text@; }"
        "QDialog#openSourceNoticesDialog QLabel#noticesAbout { color: @muted@; }"
        "QDialog#openSourceNoticesDialog QListWidget, QDialog#openSourceNoticesDialog QPlainTextEdit {"
        " background: @fieldFill@; color: @text@; border: 1px solid @border@; border-radius: 8px; padding: 6px; }"
        "QDialog#openSourceNoticesDialog QListWidget::item { padding: 8px 6px; border-radius: 4px; }"
        "QDialog#openSourceNoticesDialog QListWidget::item:selected { background: @border@; color: @lightBlue@; }"
        "QDialog#openSourceNoticesDialog QPushButton { color: @text@; background: @border@; border: none;"
        " border-radius: 6px; padding: 8px 28px; }"
        // The hydrostatic import's warnings.
        "QDialog#hydroImportWarnings, QDialog#hydroImportWarnings QScrollArea,"
        " QDialog#hydroImportWarnings QScrollArea > QWidget > QWidget { background: @surface@; }"
        "QDialog#hydroImportWarnings QLabel { color: @text@; }"
        "QDialog#hydroImportWarnings QPushButton { color: @cyan@; border: 1px solid @cyan@; border-radius: 8px;"
        " padding: 6px 14px; background: transparent; }"
        // The hydrostatic import guide.
        "QDialog#hydroImportGuide { background: @surface@; }"
        "QDialog#hydroImportGuide QTabWidget::pane { border: none; }"
        "QDialog#hydroImportGuide QScrollArea, QDialog#hydroImportGuide QScrollArea > QWidget > QWidget {"
        " background: @card@; }"
        "QDialog#hydroImportGuide QTabBar::tab { background: @surface@; color: @muted@; padding: 8px 18px;"
        " border: none; border-bottom: 2px solid transparent; }"
        "QDialog#hydroImportGuide QTabBar::tab:selected { color: @cyan@; border-bottom-color: @cyan@; }"));
    return rules;
}

} // namespace

QString rgba(const QColor& colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString toneName(const QColor& colour)
{
    for (const Tone& tone : tones) {
        if (tone.colour == colour)
            return QLatin1String(tone.name);
    }
    return {};
}

QString applicationStyleSheet()
{
    // Later rules win over earlier ones of the same weight: the screens' rules come after the
    // kit's, the dialogs' after the screens' whose children they are.
    return base() + kit() + toneRules() + messageBar() + floatingLabelField() + draftSurveyForm()
        + hydrostaticDataView() + draftReportView() + shipDraft3DView() + finalTrimmingView() + dialogs();
}

void ensureApplicationStyleSheet()
{
    static const QString sheet = applicationStyleSheet();
    if (qApp && qApp->styleSheet() != sheet)
        qApp->setStyleSheet(sheet);
}

} // namespace keltora::style
