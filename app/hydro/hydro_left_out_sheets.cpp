#include "hydro_left_out_sheets.h"

#include "common/number_format.h"
#include "common/user_message.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace keltora {

namespace {

struct KeptSheets
{
    QPointer<SurveyDocument> document;
    std::vector<HydroLeftOutSheet> sheets;
    QMetaObject::Connection forget;
};

KeptSheets& kept()
{
    static KeptSheets sheets;
    return sheets;
}

QString trimText(double trim)
{
    const QString text = formatFixed(std::fabs(trim), 2);
    return trim < 0.0 && text != QStringLiteral("0.00") ? QStringLiteral("\u2212") + text : text;
}

} // namespace

void keepLeftOutSheets(SurveyDocument& document, const std::vector<HydroLeftOutSheet>& sheets)
{
    KeptSheets& store = kept();
    QObject::disconnect(store.forget);
    store.document = &document;
    store.sheets = sheets;
    // Another survey opened or restored: its set is not the one these sheets were read beside.
    store.forget = QObject::connect(&document.model(), &SurveyModel::changed, &document, [](SurveyChanges what) {
        if (what.testFlag(SurveyChange::replaced))
            kept().sheets.clear();
    });
}

std::vector<HydroLeftOutSheet> leftOutSheetsToPutBack()
{
    const KeptSheets& store = kept();
    return store.document ? store.sheets : std::vector<HydroLeftOutSheet>();
}

bool putBackLeftOutSheet(const QString& sheetName)
{
    KeptSheets& store = kept();
    const auto left = std::find_if(store.sheets.begin(), store.sheets.end(),
        [&sheetName](const HydroLeftOutSheet& sheet) { return sheet.sheet.sheetName == sheetName; });
    if (!store.document || left == store.sheets.end())
        return false;
    SurveyDocument& document = *store.document;
    SurveyModel& state = document.model();
    const HydroTrimmedSheet& sheet = left->sheet;
    const QString named = QStringLiteral("The sheet \"%1\" (trim %2 m)").arg(sheet.sheetName, trimText(sheet.trim));
    const TrimmedHydroTables& tables = state.trimmedTables();
    if (!tables) {
        document.showMessage({named
                + QStringLiteral(" could not be put back: the survey no longer holds the trimmed tables it was "
                                 "read beside. Import the workbook again."),
            MessageKind::failure, QString()});
        return false;
    }
    std::vector<TrimmedHydroTable> set = *tables;
    if (std::any_of(set.begin(), set.end(), [&sheet](const TrimmedHydroTable& t) { return t.trim == sheet.trim; })) {
        document.showMessage(
            {named + QStringLiteral(" could not be put back: the trimmed tables already hold a table for its trim."),
                MessageKind::failure, QString()});
        return false;
    }
    set.push_back({sheet.trim, hydroRowTexts(sheet.rows), {}});
    state.setTrimmedTables(makeTrimmedTables(std::move(set)));
    state.notifyStateUpdated();
    store.sheets.erase(left);
    const TrimmedHydroTables& now = state.trimmedTables();
    document.showMessage({named
            + QStringLiteral(" was put back into the trimmed tables: %1 tables, trims %2. Check its figures "
                             "against the stability book.")
                  .arg(now->size())
                  .arg(trimRangeText(*now)),
        MessageKind::confirmation, QString()});
    return true;
}

} // namespace keltora
