// Runs one of Keltora's readers on one path and prints its outcome in a line: run.py measures the
// time and the peak memory of the whole process around it.
#include "common/errors.h"
#include "vessel3d/obj_model_loader.h"
#include "workspace/particulars_store.h"
#include "workspace/survey_file.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <exception>

using namespace keltora;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: bench_readers survey|obj|store PATH\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    QString outcome;
    try {
        if (std::strcmp(argv[1], "survey") == 0) {
            const SurveyFileContent content = readSurveyFile(path);
            outcome = QStringLiteral("read: %1 tanks").arg(content.tanks.size());
        } else if (std::strcmp(argv[1], "obj") == 0) {
            const LoadedObjModel model = loadObjModel(path);
            outcome = model.error.isEmpty() ? QStringLiteral("read: %1 triangles").arg(model.triangleCount)
                                            : QStringLiteral("refused: ") + model.error;
        } else if (std::strcmp(argv[1], "store") == 0) {
            const auto store = ParticularsStore::open(path);
            outcome = QStringLiteral("read: %1 entries").arg(store->entryCount());
        } else {
            std::fputs("unknown reader\n", stderr);
            return 2;
        }
    } catch (const StoreOpenError& error) {
        outcome = QStringLiteral("refused: ") + error.message();
    } catch (const std::exception& error) {
        outcome = QStringLiteral("refused: ") + errorDescription(error);
    }
    std::printf("%s\n", outcome.left(300).toUtf8().constData());
    return 0;
}
