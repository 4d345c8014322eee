// Warnings about readings that are possible but odd: each rule alone, at and past its limit.
#include "calculation/survey_reading_warnings.h"
#include "support/test_registry.h"
#include "worked_example.h"
#include "workspace/survey_model.h"

#include <QTest>

using namespace keltora;

namespace {

// The worked example's initial survey: nothing odd in it.
SurveyReadingTexts plausible()
{
    SurveyReadingTexts texts;
    texts.readings = {"6.30", "6.34", "7.12", "7.16", "7.90", "7.98"};
    texts.keelThickness = "0.02";
    texts.density = "1.015";
    texts.offsets = {"2.5", "0.6", "4.0"};
    texts.lbp = "180";
    texts.breadth = "30";
    texts.summerDraft = "12.5";
    return texts;
}

// "name=value" edits of the plausible survey; readings by index, "reading2=7.5".
SurveyReadingTexts edited(const QStringList& edits)
{
    SurveyReadingTexts texts = plausible();
    for (const QString& edit : edits) {
        const QString name = edit.section(u'=', 0, 0);
        const QString value = edit.section(u'=', 1);
        if (name.startsWith(QLatin1String("reading")))
            texts.readings.at(name.mid(7).toUInt()) = value;
        else if (name.startsWith(QLatin1String("offset")))
            texts.offsets.at(name.mid(6).toUInt()) = value;
        else if (name == QLatin1String("keel"))
            texts.keelThickness = value;
        else if (name == QLatin1String("density"))
            texts.density = value;
        else if (name == QLatin1String("lbp"))
            texts.lbp = value;
        else if (name == QLatin1String("breadth"))
            texts.breadth = value;
        else if (name == QLatin1String("summer"))
            texts.summerDraft = value;
        else
            qFatal("unknown edit %s", qPrintable(edit));
    }
    return texts;
}

} // namespace

class SurveyReadingWarningsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void warnings_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("expected");
        const QString hydrometer = QStringLiteral(". Check the hydrometer reading.");
        QTest::newRow("worked example") << QStringList {} << QStringList {};
        QTest::newRow("nothing typed") << QStringList {"reading0=", "reading1=", "reading2=", "reading3=", "reading4=",
            "reading5=", "density=", "lbp=", "breadth=", "summer="}
                                       << QStringList {};
        QTest::newRow("density in kg/m3")
            << QStringList {"density=1025"}
            << QStringList {"Water density 1025 is not in t/m³: enter a value between 0.990 and 1.040. 1025 kg/m³ is "
                            "1.025 t/m³."};
        QTest::newRow("density warm fresh water") << QStringList {
            "density=0.996"} << QStringList {"Water density 0.996 t/m³ is unusually low (below 0.997)" + hydrometer};
        QTest::newRow("density at the usual limits") << QStringList {"density=0.997"} << QStringList {};
        QTest::newRow("density very salt") << QStringList {
            "density=1.035"} << QStringList {"Water density 1.035 t/m³ is unusually high (above 1.032)" + hydrometer};
        QTest::newRow("density typed with a comma") << QStringList {"density=1,025"} << QStringList {};
        QTest::newRow("negative reading") << QStringList {
            "reading4=-7.90"} << QStringList {"A draft reading is negative. Enter the drafts as read on the marks."};
        QTest::newRow("above the summer draft")
            << QStringList {"summer=7.05"}
            << QStringList {"Mean draft 7.115 m is above the summer draft (7.050 m). Check the readings and the summer "
                            "draft."};
        QTest::newRow("within a few centimetres of the summer draft") << QStringList {"summer=7.07"} << QStringList {};
        QTest::newRow("list")
            << QStringList {"reading0=6.90", "reading2=7.70", "reading4=8.50", "reading1=6.34", "breadth=10"}
            << QStringList {"List 3.09° is more than 3°. Check the port and starboard readings.",
                   "MID Port and Stbd differ by 0.54 m (more than 0.30 m). Check both midship readings."};
        QTest::newRow("list just under 3° is usual") << QStringList {"reading0=6.35", "reading1=6.30", "reading2=7.17",
            "reading3=7.12", "reading4=7.95", "reading5=7.90", "breadth=0.9542"}
                                                     << QStringList {};
        QTest::newRow("trim above 2 % of the LBP")
            << QStringList {"reading4=10.00", "reading5=10.00", "lbp=100", "offset0=0", "offset1=0", "offset2=0"}
            << QStringList {"Trim 3.68 m is more than 2 % of the LBP (2.00 m). Check the forward and aft readings.",
                   "Hog 1.02 m is more than LBP/400 (0.25 m). Check the midship readings."};
        QTest::newRow("sag") << QStringList {"reading2=7.80", "reading3=7.80"}
                             << QStringList {"Sag 0.66 m is more than LBP/400 (0.45 m). Check the midship readings."};
        QTest::newRow("midship sides disagree")
            << QStringList {"reading2=6.90", "reading3=7.30", "breadth="}
            << QStringList {"MID Port and Stbd differ by 0.40 m (more than 0.30 m). Check both midship readings."};
        QTest::newRow("midship sides 0.30 m apart") << QStringList {"reading2=7.00", "reading3=7.30"} << QStringList {};
        QTest::newRow("a reading missing: only the midship rule")
            << QStringList {"reading0=", "reading2=6.90", "reading3=7.30", "summer=1"}
            << QStringList {"MID Port and Stbd differ by 0.40 m (more than 0.30 m). Check both midship readings."};
        QTest::newRow("not finite") << QStringList {"reading2=Infinity", "density=NaN", "lbp=1e400"} << QStringList {};
    }
    void warnings()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, expected);
        QCOMPARE(surveyReadingWarnings(edited(edits)), expected);
    }

    // The density's warning belongs to its own field: the draught checks never repeat it, and the
    // whole list (as the report gives it) has the density's first.
    void densityApartFromTheDraughts()
    {
        const SurveyReadingTexts texts = edited({"density=1025", "reading4=-0.10"});
        const QStringList density = surveyDensityWarnings(texts.density);
        const QStringList draughts = surveyDraughtWarnings(texts);
        QCOMPARE(density.size(), 1);
        QVERIFY(density.front().startsWith(QStringLiteral("Water density 1025 is not in t/m³")));
        QCOMPARE(draughts.size(), 1);
        QVERIFY(!draughts.front().contains(QStringLiteral("density")));
        QCOMPARE(surveyReadingWarnings(texts), density + draughts);
    }

    // The texts are taken from the state's fields of the survey asked for.
    void textsOfTheState()
    {
        SurveyModel state;
        keltora::test::loadWorkedExample(state);
        state.field(u"summerDraftController")->setText(QStringLiteral("8.2"));
        const SurveyReadingTexts initial = surveyReadingTexts(state.snapshot(), Survey::initial);
        QCOMPARE(initial.readings[5], QStringLiteral("7.98"));
        QCOMPARE(initial.density, QStringLiteral("1.015"));
        QCOMPARE(surveyReadingWarnings(initial), QStringList());
        const SurveyReadingTexts final = surveyReadingTexts(state.snapshot(), Survey::final);
        QCOMPARE(final.readings[0], QStringLiteral("8.10"));
        QCOMPARE(surveyReadingWarnings(final),
            QStringList {"Mean draft 8.287 m is above the summer draft (8.200 m). Check the readings and the summer "
                         "draft."});
    }
};

KELTORA_TEST(SurveyReadingWarningsTest)
#include "tst_survey_reading_warnings.moc"
