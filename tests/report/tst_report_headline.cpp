#include "common/asset_paths.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "report_test_support.h"
#include "support/model_actions.h"
#include "support/test_registry.h"
#include "workspace/particulars_store.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace keltora;
using namespace keltora::test;

namespace {

// How the cargo headline is drawn: its font's pixel size and weight, and the colour of its text
// taken from the picture of the label (what the user sees, whatever set it).
struct HeadlineLook
{
    int pixelSize = 0;
    bool bold = false;
    QColor textColour;
};

HeadlineLook lookOf(QLabel* headline)
{
    HeadlineLook look;
    look.pixelSize = QFontInfo(headline->font()).pixelSize();
    look.bold = headline->font().bold();
    // The colour the most pixels have that differ from the corner's (the background).
    const QImage image = headline->grab().toImage();
    const QRgb background = image.pixel(0, 0);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                ++counts[image.pixel(x, y)];
        }
    }
    const auto most = std::max_element(
        counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most != counts.end())
        look.textColour = QColor(most->first);
    return look;
}

} // namespace

// The Report tab's cargo headline looks the same on the first visit as after a recalculation
// made while the tab is shown.
class ReportHeadlineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
        KeltoraApp::prepareToolkit();
    }

    void firstVisitLooksAsARecalculation()
    {
        QTemporaryDir documents;
        QWidget window;
        window.resize(1280, 720);
        auto* app = new KeltoraApp(ParticularsStore::open(documents.path()), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        loadWorkedExample(*app->home()->state());

        QTabWidget* tabs = app->home()->tabs();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
        QWidget* report = app->home()->screen(2);
        QVERIFY(report);
        auto* headline = report->findChild<QLabel*>(QStringLiteral("cargoHeadline"));
        QVERIFY(headline);
        QTRY_VERIFY(headline->isVisible());
        QCOMPARE(headline->text(), QStringLiteral("Cargo loaded  4479.64 t"));
        const HeadlineLook first = lookOf(headline);

        calculateAsTheButtonDoes(*app->home()->state(), Survey::initial);
        calculateAsTheButtonDoes(*app->home()->state(), Survey::final);
        QCoreApplication::processEvents();
        QCOMPARE(headline->text(), QStringLiteral("Cargo loaded  4479.64 t"));
        const HeadlineLook again = lookOf(headline);

        QCOMPARE(first.pixelSize, again.pixelSize);
        QCOMPARE(first.pixelSize, 28);
        QVERIFY(first.bold && again.bold);
        QCOMPARE(first.textColour.name(), again.textColour.name());
    }
};

KELTORA_TEST(ReportHeadlineTest)
#include "tst_report_headline.moc"
