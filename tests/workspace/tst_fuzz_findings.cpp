// Inputs the fuzz targets of tests/fuzz found, kept so the fault stays mended.
#include "support/change_counter.h"
#include "support/stored_results.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "workspace/particulars_store.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace keltora;

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row,
// so another input for a known fault is one more row rather than a new function.
class FuzzFindingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void surveyFileWithANumberTooLarge_data();
    void surveyFileWithANumberTooLarge();
    void surveyTextStartingWithFeff_data();
    void surveyTextStartingWithFeff();
    void storeValueStartingWithFeff_data();
    void storeValueStartingWithFeff();
};

namespace {

// The path is fixed at build time by KELTORA_SOURCE_DIR. A file that cannot be opened gives the
// same empty array as an empty file, so a caller that needs the bytes has to check for that
// itself.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(KELTORA_SOURCE_DIR "/tests/workspace/fuzz_findings/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void FuzzFindingsTest::surveyFileWithANumberTooLarge_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray found = fixture("survey-number-too-large.klt");
    // Without this check a missing fixture would quietly turn the first row into a test of an
    // empty file.
    QVERIFY(!found.isEmpty());
    // Well-formed JSON whose number is beyond a double: the JSON reader reports it apart from
    // syntax errors, and it reached the screen as the library's own text.
    QTest::newRow("as fuzz_survey_file found it") << found;
    // The largest double is about 1.8e308, so 1e400 overflows although its syntax is fine.
    QTest::newRow("the number alone") << QByteArray("1e400");
    // The overflow is negative and nested here, next to a valid LBP that must not reach the model
    // either.
    QTest::newRow("in the planner settings")
        << QByteArray(R"({"finalTrimming":{"target":-1e999},"lbpController":"180"})");
}

void FuzzFindingsTest::surveyFileWithANumberTooLarge()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    const QString path = folder.filePath("agent.klt");
    {
        // The inner block closes the file, so its bytes are on disk before the document opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    SurveyModel state;
    // A field, a table cell and a calculated result are set so that a failed open which cleared or
    // replaced a part of the survey would show.
    state.field(u"portController")->setText(QStringLiteral("Gdańsk"));
    state.table()->setCell(HydroColumn::drafts, 0, QStringLiteral("6.0"));
    test::setCalculated(state, Survey::initial);
    const QByteArray before = surveyFileBytes(state);
    QStringList messages;
    connect(&documentOf(state), &SurveyDocument::messageRequested, [&](const UserMessage& m) { messages << m.text; });
    ChangeCounter rebuilt(*(&state), SurveyChange::rebuild);
    QSignalSpy finished(&documentOf(state), &SurveyDocument::surveyFileFinished);
    documentOf(state).openSurveyPath(path);
    // The wait counts only a signal that arrives after it starts, so the open has to finish from
    // the event loop and not inside openSurveyPath.
    QVERIFY(finished.wait(5000));

    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first(), QStringLiteral("Survey open failed: the file holds a number too large to read."));
    QVERIFY(messages.first().startsWith(QStringLiteral("Survey open failed: ")));
    QCOMPARE(surveyFileBytes(state), before);
    QVERIFY(state.isCalculated(Survey::initial));
    QCOMPARE(state.trimmingViewGeneration, 0);
    // Equal bytes alone would not show a model that was reset and refilled, hence the checks on
    // the view generation and the rebuild count.
    QCOMPARE(rebuilt.count(), 0);
}

// U+FEFF at the start of a text is a character the user typed or pasted (a zero-width no-break
// space), not a byte order mark: a text must come back from a file exactly as it went in.
void FuzzFindingsTest::surveyTextStartingWithFeff_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key"); // empty: the first Draft cell
    QTest::addColumn<QString>("text");

    QTest::newRow("as fuzz_survey_file found it")
        << fixture("survey-text-starting-with-feff.klt") << QString() << QStringLiteral("\uFEFF\uFEFF");
    QTest::newRow("a pasted port name") << QByteArray() << QStringLiteral("portController")
                                        << QStringLiteral("\uFEFFGdańsk");
}

void FuzzFindingsTest::surveyTextStartingWithFeff()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, text);

    // A row without bytes makes its own file by saving a survey that holds the text, which tests
    // writing and reading together.
    if (file.isEmpty()) {
        SurveyModel saved;
        saved.field(key)->setText(text);
        file = surveyFileBytes(saved);
    }
    SurveyModel opened;
    applySurveyFile(opened, parseSurveyFile(file));
    const QString shown = key.isEmpty() ? opened.table()->cell(HydroColumn::drafts, 0) : opened.text(key);
    QCOMPARE(shown, text);
}

void FuzzFindingsTest::storeValueStartingWithFeff_data()
{
    QTest::addColumn<QString>("value");
    // A decoder that drops one leading mark would return an empty text here and one mark too few
    // in the next row. The last row has its mark at the end, where no such rule applies.
    QTest::newRow("one U+FEFF alone") << QStringLiteral("\uFEFF");
    QTest::newRow("two, then a name") << QStringLiteral("\uFEFF\uFEFFGdańsk");
    QTest::newRow("in the middle only") << QStringLiteral("Gdańsk\uFEFF");
}

void FuzzFindingsTest::storeValueStartingWithFeff()
{
    QFETCH(QString, value);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    {
        // The block destroys the first store, which releases its lock, so that the second check
        // reads the value back from the file.
        auto store = ParticularsStore::open(folder.path());
        QVERIFY(store->put("portController", value));
        QCOMPARE(store->value("portController"), value);
    }
    auto reopened = ParticularsStore::open(folder.path());
    QCOMPARE(reopened->value("portController"), value);
}

// The include below brings in the meta-object code that a Q_OBJECT class declared in a source file
// needs to link.
KELTORA_TEST(FuzzFindingsTest)
#include "tst_fuzz_findings.moc"
