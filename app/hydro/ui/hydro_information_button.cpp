#include "hydro_information_button.h"

#include "common/ui/icon_painter.h"
#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace keltora {

namespace {

const QColor accent = theme::cyan;

QWidget* sectionList(const QList<HydroGuideSection>& sections, const QString& name)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);
    for (const HydroGuideSection& section : sections) {
        QLabel* heading = kit::heading(section.heading, 15, accent, content);
        heading->setObjectName(QStringLiteral("guideHeading"));
        auto* body = new QLabel(section.body, content);
        body->setObjectName(QStringLiteral("guideBody"));
        body->setWordWrap(true);
        body->setFont(theme::font(14));
        body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        kit::setTextColour(body, theme::text);
        layout->addWidget(heading);
        layout->addWidget(body);
        layout->addSpacing(10);
    }
    layout->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

const QList<HydroGuideSection>& hydroGuideTurkish()
{
    static const QList<HydroGuideSection> sections {
        {QStringLiteral("Otomatik aktarım"),
            QStringLiteral("Excel ve seçilebilir metin içeren PDF dosyaları otomatik okunur. Keltora, Draft, "
                           "Displacement, TPC ve MTC başlıklarını arar. Sütun sırası değişebilir. Bulunursa LCF, LCA "
                           "ve LCB de kullanılır.")},
        {QStringLiteral("Birimler ve referanslar"),
            QStringLiteral("Tanınan birimler ve AP, FP veya midship referansları Keltora biçimine dönüştürülür. "
                           "Belirsiz birim veya referans için varsayılan değer kullanılır ve uyarı gösterilir. "
                           "Varsayılan referans yoğunluğu 1,025 t/m³ olur.")},
        {QStringLiteral("Kontroller ve uyarılar"),
            QStringLiteral("Satırlar draft değerine göre sıralanır. Geçersiz veya tekrarlanan satırlar uyarıyla "
                           "atlanır. LBP varsa eksik LCF, LCB ve deplasmandan tahmin edilebilir. Uyarı ayrıntılarını "
                           "ve sonuçları geminin onaylı tablolarıyla kontrol edin.")},
        {QStringLiteral("Sınırlamalar"),
            QStringLiteral("Zorunlu başlıklar veya yeterli geçerli satır bulunamazsa mevcut veri korunur. Karmaşık PDF "
                           "dosyaları Excel\u2019e dönüştürme gerektirebilir. Taranmış PDF için önceden OCR gerekir. "
                           "Kullanılan LCA\u2019nın yüzme merkezini ifade ettiği varsayılır.")},
    };
    return sections;
}

const QList<HydroGuideSection>& hydroGuideEnglish()
{
    static const QList<HydroGuideSection> sections {
        {QStringLiteral("Automatic import"),
            QStringLiteral("Excel and selectable-text PDF files are read automatically. Keltora looks for Draft, "
                           "Displacement, TPC and MTC headings. Column order can vary. LCF, LCA and LCB are used when "
                           "found.")},
        {QStringLiteral("Units and references"),
            QStringLiteral("Recognized units and AP, FP or midship references are converted to Keltora conventions. "
                           "If a unit or reference is unclear, the importer uses its default and shows a warning. The "
                           "default reference density is 1.025 t/m³.")},
        {QStringLiteral("Checks and warnings"),
            QStringLiteral(
                "Rows are sorted by draft. Invalid or duplicate rows are skipped with a warning. Missing LCF "
                "may be estimated from LCB and displacement when LBP is available. Check warning details and "
                "verify the result against the approved vessel tables.")},
        {QStringLiteral("Limitations"),
            QStringLiteral("If the required headings or enough valid rows cannot be found, existing data is preserved. "
                           "Complex PDFs may need conversion to Excel. Scanned PDFs require OCR before import. LCA is "
                           "assumed to mean the flotation centre when used.")},
    };
    return sections;
}

HydroInformationButton::HydroInformationButton(QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("hydroInformationButton"));
    setIcon(scaledIcon(Icon::information, accent));
    setIconSize(QSize(22, 22));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Hydrostatic import information \u00B7 Bilgi"));
    setAccessibleName(toolTip());
    connect(this, &QToolButton::clicked, this, &HydroInformationButton::openGuide);
}

void HydroInformationButton::openGuide()
{
    auto* dialog = new QDialog(window());
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("hydroImportGuide"));
    dialog->setWindowTitle(QStringLiteral("Hydrostatic Data \u00B7 Import guide"));
    dialog->setAccessibleName(dialog->windowTitle());
    style::ensureApplicationStyleSheet();
    auto* layout = new QVBoxLayout(dialog);
    auto* tabs = new QTabWidget(dialog);
    tabs->setObjectName(QStringLiteral("guideTabs"));
    tabs->setFixedSize(680, 470);
    tabs->addTab(sectionList(hydroGuideTurkish(), QStringLiteral("guideTurkish")), QStringLiteral("Türkçe"));
    tabs->addTab(sectionList(hydroGuideEnglish(), QStringLiteral("guideEnglish")), QStringLiteral("English"));
    tabs->setCurrentIndex(0);
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* close = buttons->addButton(QStringLiteral("Close \u00B7 Kapat"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("guideClose"));
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->setModal(true);
    dialog->open();
}

} // namespace keltora
