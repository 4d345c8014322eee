// A PDF built to take long, within every bound of the reader: ten pages that each draw one
// drawing of 5,000 operators 390 times, nineteen million operators in all from a file of a few
// kilobytes. Its import shows its progress and a Cancel while the window keeps working; Cancel
// ends the read and the survey's table stays as it was.
#include "formats/pdf_test_documents.h"
#include "support/fake_file_dialogs.h"
#include "support/message_box_answer.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include "common/read_pool.h"
#include "hydro/hydro_import.h"
#include "hydro/ui/hydrostatic_data_view.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace keltora;

namespace {

// Pages that each call one drawing `calls` times; the drawing holds `operators` operators that
// change nothing but the graphics state, so no bound on text is met on the way.
QByteArray drawingAgainAndAgain(int pages, int calls, int operators, bool deflate)
{
    const QByteArray drawing = QByteArray("1 0 0 1 0 0 cm ").repeated(operators);
    const QByteArray page = QByteArray("/X0 Do\n").repeated(calls);
    const QByteArray filter = deflate ? QByteArray("/Filter /FlateDecode") : QByteArray();
    auto stream = [&](const QByteArray& dictionary, const QByteArray& data) {
        return test::streamObject(dictionary + " " + filter, deflate ? test::deflated(data) : data);
    };
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(5 + i) + " 0 R ";
    QList<QByteArray> objects {"<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        stream("/Type /XObject /Subtype /Form /BBox [0 0 600 800] /Resources << /Font << /F0 3 0 R >> >>", drawing)};
    const QByteArray contents = QByteArray::number(5 + pages) + " 0 R";
    for (int i = 0; i < pages; ++i)
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Resources << /XObject << /X0 4 0 R >> >> "
                   "/Contents "
                + contents + " >>";
    objects << stream(QByteArray(), page);
    return test::pdfOfObjects(objects);
}

} // namespace

class CancelHostileImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cancelEndsTheReadAndChangesNothing_data()
    {
        QTest::addColumn<bool>("deflate");
        QTest::newRow("streams as they are (80 kB)") << false;
        QTest::newRow("streams deflated (a few kB)") << true;
    }

    void cancelEndsTheReadAndChangesNothing()
    {
        QFETCH(bool, deflate);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("hostile.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(drawingAgainAndAgain(10, 390, 5000, deflate));
        file.close();

        SurveyModel state;
        std::vector<UserMessage> messages;
        connect(&documentOf(state), &SurveyDocument::messageRequested, this,
            [&messages](const UserMessage& message) { messages.push_back(message); });
        test::FakeFileDialogs dialogs;
        documentOf(state).setFileDialogs(&dialogs);
        state.table()->setCell(HydroColumn::drafts, 0, QStringLiteral("2"));
        state.table()->setCell(HydroColumn::displacements, 0, QStringLiteral("5000"));
        state.notifyStateUpdated();
        const HydroTable::Cells before = state.table()->cells();

        HydrostaticDataView view(&documentOf(state));
        view.resize(1100, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy finished(view.importer(), &HydroImporter::importFinished);
        // How far the read has come, as the progress bar shows it (a page is 100 of its 1,000).
        int furthest = 0;
        connect(view.importProgress(), &QProgressBar::valueChanged, this,
            [&furthest](int value) { furthest = std::max(furthest, value); });
        dialogs.openAnswer = path;
        // The table holds data, so the import asks before it replaces it.
        QString question;
        test::answerNextMessageBox(QStringLiteral("Replace"), &question);
        QTest::mouseClick(view.importPdfButton(), Qt::LeftButton);
        QVERIFY(question.contains(QStringLiteral("holds data")));

        // The read runs on its own thread: the window goes on and shows the progress with a Cancel.
        QTRY_VERIFY_WITH_TIMEOUT(view.busyIndicator()->isVisible(), 5000);
        QVERIFY(finished.isEmpty());
        QVERIFY(view.cancelImportButton()->isVisible());
        const int atCancel = furthest;
        QVERIFY2(atCancel < 500, "the read was more than half way when Cancel showed");
        QTest::mouseClick(view.cancelImportButton(), Qt::LeftButton);

        QVERIFY(finished.wait(20000));
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].text, QStringLiteral("Import cancelled."));
        QCOMPARE(state.table()->cells(), before);
        QVERIFY(!view.busyIndicator()->isVisible());
        // The read stopped inside the page it was reading (or the next, shown a moment late),
        // not at the end of the document.
        QVERIFY2(furthest <= atCancel + 200,
            qPrintable(QStringLiteral("read on to %1 of 1000 after Cancel at %2").arg(furthest).arg(atCancel)));
        // The import has ended with its read, not beside a read still running: the read's thread
        // is back in its pool a moment after the result was handed over.
        QTRY_COMPARE_WITH_TIMEOUT(readPool()->activeThreadCount(), 0, 20000);
    }
};

KELTORA_TEST(CancelHostileImportTest)
#include "tst_cancel_hostile_import.moc"
