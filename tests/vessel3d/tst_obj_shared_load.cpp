// A reading of one model file shared by the callers that ask for it while it runs: cancelled when
// every caller has gone, and never handed, cancelled, to a caller that asks after that.
#include "support/test_registry.h"
#include "vessel3d/obj_model_loading.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace keltora;

class ObjSharedLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aCallerAfterTheOthersLeftGetsTheModel()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Large enough that the first reading is still running when its caller goes.
        QByteArray text = "g hull\n";
        const int n = 300;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                text += "v " + QByteArray::number(i) + ' ' + QByteArray::number(j) + " 0\n";
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const int a = i * (n + 1) + j + 1;
                text += "f " + QByteArray::number(a) + ' ' + QByteArray::number(a + 1) + ' '
                    + QByteArray::number(a + n + 2) + '\n';
            }
        const QString path = dir.filePath(QStringLiteral("sheet.obj"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();

        bool firstHeard = false;
        {
            auto first = std::make_unique<QObject>();
            loadObjModelLater(first.get(), path, [&firstHeard](LoadedObjModel) { firstHeard = true; });
        } // the first caller goes while its reading runs: the reading is cancelled

        QObject second;
        std::optional<LoadedObjModel> got;
        loadObjModelLater(&second, path, [&got](LoadedObjModel model) { got = std::move(model); });
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 30000);
        QCOMPARE(got->error, QString());
        QVERIFY(!got->meshes.empty());
        QVERIFY(!firstHeard);
    }
};

KELTORA_TEST(ObjSharedLoadTest)
#include "tst_obj_shared_load.moc"
