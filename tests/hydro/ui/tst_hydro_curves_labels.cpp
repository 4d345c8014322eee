#include "common/hydro_table.h"
#include "common/text_field.h"
#include "hydro/hydro_table_checks.h"
#include "hydro/ui/hydro_curves_view.h"
#include "support/test_registry.h"

#include <QTest>

using namespace keltora;

// The curves' titles and numbers never run into one another, from the lowest the view can be
// laid out to the tallest, with numbers of five and six digits.
class HydroCurvesLabelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textsDoNotOverlap_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("displacementScale"); // the first row's displacement, in tonnes
        QTest::newRow("lowest drawn, five digits") << 200 << QStringLiteral("20000");
        QTest::newRow("lowest drawn, six digits") << 200 << QStringLiteral("120000");
        QTest::newRow("its minimum") << 257 << QStringLiteral("20000");
        QTest::newRow("a 720-pixel window") << 300 << QStringLiteral("20000");
        QTest::newRow("tall, six digits") << 520 << QStringLiteral("120000");
    }

    void textsDoNotOverlap()
    {
        QFETCH(int, height);
        QFETCH(QString, displacementScale);
        HydroTable table;
        TextField lbp(QStringLiteral("lbpController"));
        lbp.setText(QStringLiteral("180"));
        const double base = displacementScale.toDouble();
        for (int row = 0; row < 4; ++row) {
            table.setCell(HydroColumn::drafts, row, QString::number(6 + row));
            table.setCell(HydroColumn::displacements, row, QString::number(base + 2500 * row));
            table.setCell(HydroColumn::tpcs, row, QString::number(25 + 0.5 * row));
            table.setCell(HydroColumn::mtcs, row, QString::number(300 + 11 * row));
            table.setCell(HydroColumn::lcfs, row, QString::number(1.0 - 0.6 * row));
        }
        HydroTableChecks checks(&table, &lbp);
        checks.recompute();
        HydroCurvesView view(&checks);
        view.resize(314, height);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.repaint();

        const std::vector<QRectF>& texts = view.drawnTexts();
        // Five titles, the draught axis (two numbers and its name) and each band's range.
        QVERIFY2(texts.size() >= 8, qPrintable(QString::number(texts.size())));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            QVERIFY2(view.rect().contains(texts[i].toAlignedRect()),
                qPrintable(QStringLiteral("text %1 leaves the view").arg(i)));
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                QVERIFY2(!texts[i].intersects(texts[j]),
                    qPrintable(QStringLiteral("texts %1 and %2 overlap").arg(i).arg(j)));
        }
        QCOMPARE(view.drawnPoints(), 16); // four rows on displacement, TPC, MTC and LCF
    }
};

KELTORA_TEST(HydroCurvesLabelsTest)
#include "tst_hydro_curves_labels.moc"
