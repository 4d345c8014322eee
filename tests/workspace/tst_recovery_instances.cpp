// Two windows on one recovery folder (the store could not be opened, so nothing stopped the
// second): each keeps its own copy, and neither removes the other's unsaved work.
#include "support/file_bytes.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "workspace/survey_change_tracker.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"
#include "workspace/survey_recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace keltora;
using keltora::test::readFileBytes;
using keltora::test::writeFileBytes;

namespace {

// One instance's survey, its tracker and its recovery, with the messages it shows.
struct Instance
{
    SurveyModel state;
    SurveyDocument& document = documentOf(state);
    SurveyChangeTracker tracker {document};
    std::unique_ptr<SurveyRecovery> recovery;
    QStringList messages;

    explicit Instance(const QString& folder)
    {
        QObject::connect(&document, &SurveyDocument::messageRequested,
            [this](const UserMessage& message) { messages << message.text; });
        recovery = std::make_unique<SurveyRecovery>(document, tracker, folder);
    }

    void edit(const QString& port)
    {
        state.field(u"portController")->setText(port);
        QVERIFY(tracker.isDirty());
    }
};

} // namespace

class RecoveryInstancesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachInstanceKeepsItsOwnCopy()
    {
        QTemporaryDir folder;
        Instance first(folder.path());
        Instance second(folder.path());
        QCOMPARE(first.recovery->filePath(), folder.filePath("recovery.klt"));
        QCOMPARE(second.recovery->filePath(), folder.filePath("recovery-2.klt"));

        first.edit("Rotterdam");
        second.edit("Gdańsk");
        QVERIFY(first.recovery->writeNow());
        QVERIFY(second.recovery->writeNow());
        QCOMPARE(readFileBytes(first.recovery->filePath()), surveyFileBytes(first.state));
        QCOMPARE(readFileBytes(second.recovery->filePath()), surveyFileBytes(second.state));

        // The first closes cleanly: its copy goes, the second's unsaved work stays.
        first.recovery->discard();
        QVERIFY(!QFile::exists(folder.filePath("recovery.klt")));
        QCOMPARE(readFileBytes(second.recovery->filePath()), surveyFileBytes(second.state));
    }

    void aPlaceIsFreeAgainOnceItsInstanceHasGone()
    {
        QTemporaryDir folder;
        auto first = std::make_unique<Instance>(folder.path());
        first->edit("Rotterdam");
        QVERIFY(first->recovery->writeNow());
        first.reset(); // the window closed without a clean exit: its copy stays
        QVERIFY(QFile::exists(folder.filePath("recovery.klt")));
        Instance next(folder.path());
        QCOMPARE(next.recovery->filePath(), folder.filePath("recovery.klt"));
    }

    void aCopyThatCannotBeWrittenIsSaidInTheWindow()
    {
        QTemporaryDir folder;
        // A file where the recovery folder should be: no copy can be written there.
        const QString blocked = folder.filePath("recovery");
        QVERIFY(writeFileBytes(blocked, "not a folder"));
        Instance instance(blocked);
        instance.edit("Rotterdam");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the recovery file .* could not be written"));
        QVERIFY(!instance.recovery->writeNow());
        QCOMPARE(instance.messages.size(), 1);
        QVERIFY2(instance.messages.first().startsWith("The unsaved survey could not be kept safe from a crash (")
                && instance.messages.first().endsWith("): save it to keep it."),
            qPrintable(instance.messages.first()));
        // Said once, not every 30 seconds.
        QVERIFY(!instance.recovery->writeNow());
        QCOMPARE(instance.messages.size(), 1);
        // Nothing of the instance's removes what it did not write.
        instance.recovery->discard();
        QCOMPARE(readFileBytes(blocked), QByteArray("not a folder"));
    }

    void aTemporaryLeftByAKillIsRemovedAtStart()
    {
        QTemporaryDir folder;
        const QString leftover = folder.filePath("recovery.klt.Xy12Ab");
        QVERIFY(writeFileBytes(leftover, "half a survey"));
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600), QFileDevice::FileModificationTime));
        file.close();
        Instance instance(folder.path());
        QVERIFY(!QFile::exists(leftover));
    }
};

KELTORA_TEST(RecoveryInstancesTest)
#include "tst_recovery_instances.moc"
