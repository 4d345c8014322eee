#include "trimming_manual_button.h"

#include "common/ui/icon_painter.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace keltora {

namespace {

struct Section
{
    const char* title;
    const char* text;
};

const Section englishSections[] = {
    {"1. Preparation",
        "Enter the vessel LBP, breadth, observed water density and draft-mark offsets in Draft Survey. Import draft, "
        "TPC, "
        "MTC and LCF data in Hydrostatic. Calculate the Initial Survey and then the Final Survey. Recalculate the "
        "affected survey after changing its inputs."},
    {"2. Hold arrangement",
        "Use Number of holds to set the hold count. H1 is nearest the bow and numbers increase towards the stern. "
        "Enter "
        "each hold’s actual LCG. With AP as datum, positive is forward. With midships as datum, midships is zero and "
        "forward is positive. Re-enter positions if you change the datum. Once all LCGs are entered, leaving the field "
        "sorts the holds. You can also use Order FWD → AFT. Loads and capacities move with their hold."},
    {"3. Calculate a load plan",
        "Enter only the additional tonnes to be loaded in Load to add. Do not enter cargo already on board. An empty "
        "load "
        "field means zero. Available capacity is the additional amount the hold can accept. It is optional for a "
        "direct "
        "calculation and is checked when entered. Calculate draft changes estimates the combined effect of all holds."},
    {"4. Read the results",
        "Predicted drafts shows AFT, MID and FWD drafts and changes from the survey baseline. A positive change means "
        "a "
        "deeper draft. Trim = AFT − FWD; positive is by stern and negative is by bow. Individual hold effects "
        "evaluates "
        "each hold alone. Because hydrostatic values vary, the individual effects may not add exactly to the combined "
        "result."},
    {"5. Target trim",
        "In Target trim — single hold, select a hold, enter the target trim in metres and provide Available capacity "
        "for "
        "that hold. For example, +0.20 means 0.20 m by stern and −0.20 means 0.20 m by bow. Set single-hold plan "
        "searches for the additional load. It clears the other entered loads. A warning appears if the target cannot "
        "be "
        "reached within the capacity or hydrostatic range."},
    {"6. 3D view and saving",
        "Drag the 3D ship to rotate it. Holds are shown schematically at their LCG positions. When capacity is "
        "entered, "
        "colour represents added load as a fraction of available capacity. Otherwise, colour is relative to the "
        "largest "
        "planned hold load. The shapes do not represent actual hold dimensions. Hold settings are saved with the "
        "survey "
        "file."},
    {"7. Calculation limits",
        "The calculation uses TPC, MTC and LCF for an incremental small-angle estimate. It assumes fixed LCG and "
        "unchanged hull deflection. It does not check stability, strength, loading sequence, load lines or all hold "
        "limits. Verify the plan with the vessel’s approved loading computer and loading manual before loading."},
};

const Section turkishSections[] = {
    {"1. Hazırlık",
        "Draft Survey bölümünde geminin LBP ve genişliğini, gözlenen su yoğunluğunu ve draft mark mesafelerini girin. "
        "Hydrostatic bölümüne draft, TPC, MTC ve LCF verilerini aktarın. Önce Initial, ardından Final Survey hesabını "
        "çalıştırın. Girdileri değiştirirseniz ilgili survey hesabını yeniden yapın."},
    {"2. Ambar düzeni",
        "Number of holds düğmeleriyle ambar sayısını ayarlayın. H1 başa en yakın ambardır; numaralar kıça doğru artar. "
        "Her ambarın gerçek LCG değerini girin. AP referansında pozitif yön başa doğrudur. Midships referansında orta "
        "kesit sıfırdır ve baş yönü pozitiftir. Referansı değiştirirseniz değerleri yeni referansa göre yeniden girin. "
        "Tüm LCG değerleri girildiğinde odaktan çıkarken sıralama yapılır. Order FWD → AFT düğmesini de "
        "kullanabilirsiniz. Yük ve kapasite değerleri ilgili ambarla birlikte taşınır."},
    {"3. Yük planını hesaplama",
        "Load to add alanına ambara bundan sonra eklenecek yükü ton olarak girin. Mevcut yük miktarını tekrar "
        "yazmayın. "
        "Boş yük alanı sıfır kabul edilir. Available capacity, ambara eklenebilecek miktardır ve isteğe bağlıdır. "
        "Girilmişse hesap bu sınırı kontrol eder. Calculate draft changes düğmesi tüm ambarların ortak etkisini "
        "hesaplar."},
    {"4. Sonuçları okuma",
        "Predicted drafts bölümünde AFT, MID ve FWD tahmini draftları ve mevcut duruma göre değişimleri görünür. "
        "Pozitif "
        "değişim draftın arttığını gösterir. Trim = AFT − FWD; pozitif değer kıça, negatif değer başa trimdir. "
        "Individual hold effects her ambarı tek başına değerlendirir. Hesap değişken hidrostatik değerler kullandığı "
        "için bu sonuçlar toplam sonuçla birebir toplanmayabilir."},
    {"5. Hedef trim",
        "Target trim — single hold bölümünde ambarı seçin, hedef trimi metre olarak girin ve seçilen ambar için "
        "Available capacity alanını doldurun. Örneğin +0.20 kıça 0,20 m trim, −0.20 başa 0,20 m trim demektir. Set "
        "single-hold plan gerekli ilave yükü arar. Bu işlem diğer ambarların girilmiş ilave yüklerini sıfırlar. Hedef "
        "kapasite veya hidrostatik tablo aralığında sağlanamıyorsa uyarı verir."},
    {"6. 3D görünüm ve kayıt",
        "3D gemiyi sürükleyerek döndürebilirsiniz. Ambarlar LCG konumlarına göre şematik gösterilir. Renk, kapasite "
        "girilmişse ilave yükün kullanılabilir kapasiteye oranını gösterir. Kapasite yoksa renk en yüksek planlanan "
        "ambar yüküne göre ölçeklenir. Geometri gerçek ambar ölçülerini temsil etmez. Ambar ayarları survey dosyasıyla "
        "kaydedilir."},
    {"7. Hesap sınırları",
        "Hesap TPC, MTC ve LCF ile küçük trim açıları için artımlı bir tahmin yapar. Sabit LCG ve değişmeyen gövde "
        "sehimini varsayar. Stabilite, mukavemet, yükleme sırası, load line ve ambar limitlerinin tamamını kontrol "
        "etmez. Yükleme öncesi geminin onaylı loading computer ve loading manual verileriyle doğrulayın."},
};

} // namespace

TrimmingManualDialog::TrimmingManualDialog(QWidget* parent)
    : QDialog(parent)
    , m_title(new QLabel(this))
    , m_close(new QToolButton(this))
    , m_turkishButton(new QPushButton(QStringLiteral("Türkçe"), this))
    , m_englishButton(new QPushButton(QStringLiteral("English"), this))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("trimmingManualDialog"));
    setMaximumWidth(760);

    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    m_title->setObjectName(QStringLiteral("manualTitle"));
    m_title->setFont(theme::font(18, true));
    kit::setTextColour(m_title, theme::text);
    titleRow->addWidget(m_title, 1);
    m_close->setObjectName(QStringLiteral("manualClose"));
    m_close->setIcon(scaledIcon(Icon::close, theme::text, true));
    m_close->setIconSize(QSize(20, 20));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(m_close);
    layout->addLayout(titleRow);

    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    auto* group = new QButtonGroup(this);
    for (QPushButton* segment : {m_turkishButton, m_englishButton}) {
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        group->addButton(segment);
        segments->addWidget(segment);
    }
    group->setExclusive(true);
    m_turkishButton->setObjectName(QStringLiteral("manualTurkish"));
    m_englishButton->setObjectName(QStringLiteral("manualEnglish"));
    connect(m_turkishButton, &QPushButton::clicked, this, [this]() { setTurkish(true); });
    connect(m_englishButton, &QPushButton::clicked, this, [this]() { setTurkish(false); });
    segments->addStretch(1);
    layout->addLayout(segments);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    kit::setTextColour(divider, theme::border);
    layout->addWidget(divider);

    m_scroll->setObjectName(QStringLiteral("manualSections"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll, 1);

    int height = 640;
    if (parent && parent->window() && parent->window()->height() > 0) {
        const int limit = static_cast<int>(std::floor(parent->window()->height() * 0.85));
        setMaximumHeight(limit);
        height = std::min(height, limit);
    }
    resize(720, height);
    showSections();
}

void TrimmingManualDialog::setTurkish(bool turkish)
{
    if (m_turkish == turkish && m_scroll->widget())
        return;
    m_turkish = turkish;
    showSections();
}

void TrimmingManualDialog::showSections()
{
    m_title->setText(
        m_turkish ? QStringLiteral("Final Trimming Kullanım Kılavuzu") : QStringLiteral("Final Trimming User Manual"));
    setWindowTitle(m_title->text());
    setAccessibleName(m_title->text());
    m_close->setToolTip(m_turkish ? QStringLiteral("Kapat") : QStringLiteral("Close"));
    m_close->setAccessibleName(m_close->toolTip());
    m_turkishButton->setChecked(m_turkish);
    m_englishButton->setChecked(!m_turkish);

    auto* content = new QWidget;
    content->setMaximumWidth(680);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(6);
    for (const Section& section : m_turkish ? turkishSections : englishSections) {
        QLabel* title = kit::heading(QString::fromUtf8(section.title), 15, theme::text, content);
        column->addWidget(title);
        auto* text = new QLabel(QString::fromUtf8(section.text), content);
        text->setObjectName(QStringLiteral("manualText"));
        text->setFont(theme::font(14));
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        kit::setTextColour(text, theme::mutedText);
        column->addWidget(text);
        column->addSpacing(8);
    }
    column->addStretch(1);
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(0);
}

TrimmingManualButton::TrimmingManualButton(QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("trimmingManualButton"));
    setIcon(scaledIcon(Icon::book, theme::lightBlue, true));
    setIconSize(QSize(24, 24));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("User manual / Kullanım kılavuzu"));
    setAccessibleName(toolTip());
    connect(this, &QToolButton::clicked, this, &TrimmingManualButton::openDialog);
}

void TrimmingManualButton::openDialog()
{
    auto* dialog = new TrimmingManualDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->open();
}

} // namespace keltora
