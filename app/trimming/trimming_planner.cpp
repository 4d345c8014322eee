#include "trimming_planner.h"

#include "common/decimal_parse.h"
#include "common/errors.h"
#include "common/number_format.h"
#include "common/text_field.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>

namespace keltora {

namespace {

constexpr double trimTolerance = 1e-4;
constexpr int halvings = 45;

// The text form of a settings value: strings as they are, numbers in their shortest form.
QString settingText(const nlohmann::ordered_json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.is_number_integer() || value.is_number_unsigned())
        return QString::fromStdString(value.dump());
    if (value.is_number_float())
        return shortestDecimal(value.get<double>());
    return QString::fromStdString(value.dump());
}

QString signedChange(double value)
{
    return value >= 0.0 ? QStringLiteral("+") + formatFixed(value, 3) : formatFixed(value, 3);
}

} // namespace

TrimmingHold::TrimmingHold(const QString& name, QObject* parent)
    : QObject(parent)
    , m_name(new TextField(QStringLiteral("name"), this))
    , m_lcg(new TextField(QStringLiteral("lcg"), this))
    , m_weight(new TextField(QStringLiteral("weight"), this))
    , m_capacity(new TextField(QStringLiteral("capacity"), this))
{
    m_name->setText(name);
}

nlohmann::ordered_json TrimmingHold::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = m_name->text().toStdString();
    json["lcg"] = m_lcg->text().toStdString();
    json["weight"] = m_weight->text().toStdString();
    json["capacity"] = m_capacity->text().toStdString();
    return json;
}

TrimmingPlanner::TrimmingPlanner(BaselineProvider baselineProvider, const nlohmann::ordered_json& settings,
    SettingsSink onSettingsChanged, QObject* parent)
    : QObject(parent)
    , m_baselineProvider(std::move(baselineProvider))
    , m_onSettingsChanged(std::move(onSettingsChanged))
    , m_target(new TextField(QStringLiteral("target"), this))
{
    restore(settings);
}

TrimmingPlanner::~TrimmingPlanner() = default;

TrimmingHold* TrimmingPlanner::newHold(const QString& name)
{
    return new TrimmingHold(name, this);
}

void TrimmingPlanner::restore(const nlohmann::ordered_json& settings)
{
    const bool isObject = settings.is_object();
    const auto member = [&](const char* key) -> const nlohmann::ordered_json* {
        if (!isObject)
            return nullptr;
        const auto it = settings.find(key);
        return it == settings.end() ? nullptr : &*it;
    };
    if (const auto* midships = member("midships"))
        m_midships = midships->is_boolean() && midships->get<bool>();
    if (const auto* target = member("target"))
        m_target->setText(settingText(*target));

    if (const auto* holds = member("holds");
        holds && holds->is_array() && !holds->empty() && holds->size() <= static_cast<std::size_t>(maximumHolds)) {
        for (const auto& element : *holds) {
            if (!element.is_object())
                continue;
            const auto text = [&](const char* key) {
                const auto it = element.find(key);
                return it == element.end() ? QString() : settingText(*it);
            };
            const auto nameIt = element.find("name");
            const QString name = nameIt == element.end() ? QStringLiteral("Hold ") + QString::number(m_holds.size() + 1)
                                                         : settingText(*nameIt);
            TrimmingHold* hold = newHold(name);
            hold->lcg()->setText(text("lcg"));
            hold->weight()->setText(text("weight"));
            hold->capacity()->setText(text("capacity"));
            m_holds.push_back(hold);
        }
    }
    if (m_holds.empty()) {
        for (int i = 1; i <= 5; ++i)
            m_holds.push_back(newHold(QStringLiteral("Hold ") + QString::number(i)));
    }
    if (orderForwardToAft())
        saveSettings();
}

std::optional<double> TrimmingPlanner::number(const QString& text)
{
    QString normalised = text.trimmed();
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    return parseFiniteDecimal(normalised);
}

QString TrimmingPlanner::roundedLoadText(double load)
{
    // The small allowance keeps loads such as 0.29 (stored just below) at 0.29.
    const double hundredths = std::floor(load * 100.0 + 1e-7);
    return formatFixed(hundredths / 100.0, 2);
}

TrimBaseline TrimmingPlanner::baseline() const
{
    std::optional<TrimBaseline> baseline = m_baselineProvider ? m_baselineProvider() : std::nullopt;
    if (!baseline)
        throw FormatError(QStringLiteral("Calculate the Final Survey first, using current inputs."));
    return std::move(*baseline);
}

double TrimmingPlanner::position(const TrimmingHold& hold, const TrimBaseline& baseline) const
{
    const QString name = hold.name()->text();
    const std::optional<double> value = number(hold.lcg()->text());
    if (!value)
        throw FormatError(QStringLiteral("Enter LCG for ") + name + QLatin1Char('.'));
    const double x = m_midships ? baseline.lbp / 2.0 + *value : *value;
    if (x < 0.0 || x > baseline.lbp)
        throw FormatError(QStringLiteral("LCG for ") + name + QStringLiteral(" must lie between AP and FP."));
    return x;
}

std::optional<double> TrimmingPlanner::capacity(const TrimmingHold& hold) const
{
    const QString text = hold.capacity()->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<double> value = number(text);
    if (!value || *value < 0.0)
        throw FormatError(QStringLiteral("Invalid available capacity for ") + hold.name()->text() + QLatin1Char('.'));
    return value;
}

std::vector<TrimLoad> TrimmingPlanner::loads(const TrimBaseline& baseline) const
{
    std::vector<TrimLoad> loads;
    for (const TrimmingHold* hold : m_holds) {
        const double x = position(*hold, baseline);
        double weight = 0.0;
        const QString text = hold->weight()->text().trimmed();
        if (!text.isEmpty()) {
            const std::optional<double> value = number(text);
            if (!value || *value < 0.0)
                throw FormatError(QStringLiteral("Invalid load for ") + hold->name()->text() + QLatin1Char('.'));
            weight = *value;
        }
        const std::optional<double> cap = capacity(*hold);
        if (cap && weight > *cap)
            throw FormatError(QStringLiteral("Load exceeds entered available capacity for ") + hold->name()->text()
                + QLatin1Char('.'));
        loads.push_back({weight, x});
    }
    return loads;
}

void TrimmingPlanner::calculate()
{
    try {
        if (orderForwardToAft())
            changed();
        const TrimBaseline b = baseline();
        const TrimEstimate estimate = estimateFinalTrim(b, loads(b));
        m_result = estimate;
        m_resultSignature = b.signature;
        m_error.reset();
    } catch (const FormatError& failure) {
        m_result.reset();
        m_error = failure.message();
    } catch (const std::exception& failure) {
        m_result.reset();
        m_error = errorDescription(failure);
    }
    Q_EMIT updated();
}

QStringList TrimmingPlanner::holdEffects(const TrimBaseline& baseline) const
{
    QStringList lines;
    for (const TrimmingHold* hold : m_holds) {
        const double load = number(hold->weight()->text()).value_or(0.0);
        if (!(load > 0.0))
            continue;
        const QString name = hold->name()->text();
        try {
            const double x = position(*hold, baseline);
            const TrimEstimate e = estimateFinalTrim(baseline, {TrimLoad {load, x}});
            lines << name + QStringLiteral(": ") + formatFixed(load, 2) + QStringLiteral(" t  •  AFT ")
                    + signedChange(e.aft - baseline.aft) + QStringLiteral(" m  /  MID ")
                    + signedChange(e.mid - baseline.mid) + QStringLiteral(" m  /  FWD ")
                    + signedChange(e.fwd - baseline.fwd) + QStringLiteral(" m");
        } catch (const FormatError& failure) {
            lines << name + QStringLiteral(": ") + failure.message();
        }
    }
    return lines;
}

void TrimmingPlanner::solve()
{
    try {
        if (orderForwardToAft())
            changed();
        const TrimBaseline b = baseline();
        TrimmingHold* hold = m_holds.at(static_cast<std::size_t>(m_selectedHold));
        const double x = position(*hold, b);
        const std::optional<double> cap = capacity(*hold);
        const std::optional<double> target = number(m_target->text());
        if (!cap || !(*cap > 0.0) || !target)
            throw FormatError(QStringLiteral("Enter a target trim and the selected hold’s available capacity."));

        const auto estimateAt = [&](double w) { return estimateFinalTrim(b, {TrimLoad {w, x}}); };
        const auto at = [&](double w) {
            const TrimEstimate e = estimateAt(w);
            return e.aft - e.fwd - *target;
        };
        const auto feasible = [&](double w) {
            try {
                estimateAt(w);
                return true;
            } catch (const FormatError&) {
                return false;
            }
        };

        const double f0 = at(0.0);
        double upper = *cap;
        if (!feasible(upper)) {
            double lo = 0.0;
            double hi = *cap;
            for (int i = 0; i < halvings; ++i) {
                const double mid = (lo + hi) / 2.0;
                if (feasible(mid))
                    lo = mid;
                else
                    hi = mid;
            }
            upper = lo;
        }
        const double fUpper = at(upper);
        if (std::abs(f0) > trimTolerance && f0 * fUpper > 0.0)
            throw FormatError(QStringLiteral("Target trim is outside the available capacity or hydrostatic range."));

        double lo = 0.0;
        double fLo = f0;
        double hi = upper;
        for (int i = 0; i < halvings; ++i) {
            if (std::abs(fLo) <= trimTolerance)
                break;
            const double mid = (lo + hi) / 2.0;
            const double fMid = at(mid);
            if (fLo * fMid > 0.0) {
                lo = mid;
                fLo = fMid;
            } else {
                hi = mid;
            }
        }
        const double answer = std::abs(fLo) <= trimTolerance ? lo : (lo + hi) / 2.0;

        for (TrimmingHold* other : m_holds)
            other->weight()->setText(QStringLiteral("0"));
        hold->weight()->setText(roundedLoadText(answer));
    } catch (const FormatError& failure) {
        m_error = failure.message();
        Q_EMIT updated();
        return;
    } catch (const std::exception& failure) {
        m_error = errorDescription(failure);
        Q_EMIT updated();
        return;
    }
    changed();
    calculate();
}

bool TrimmingPlanner::orderForwardToAft()
{
    std::vector<std::pair<double, TrimmingHold*>> keyed;
    std::set<double> seen;
    for (TrimmingHold* hold : m_holds) {
        const std::optional<double> lcg = number(hold->lcg()->text());
        if (!lcg || !seen.insert(*lcg).second)
            return false;
        keyed.emplace_back(*lcg, hold);
    }
    TrimmingHold* selected = m_holds.at(static_cast<std::size_t>(m_selectedHold));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    bool changedAnything = false;
    static const QRegularExpression defaultName(QStringLiteral("^Hold \\d+$"));
    for (std::size_t p = 0; p < keyed.size(); ++p) {
        TrimmingHold* hold = keyed[p].second;
        if (m_holds[p] != hold) {
            m_holds[p] = hold;
            changedAnything = true;
        }
        if (hold == selected)
            m_selectedHold = static_cast<int>(p);
        const QString wanted = QStringLiteral("Hold ") + QString::number(p + 1);
        const QString name = hold->name()->text();
        if (defaultName.match(name).hasMatch() && name != wanted) {
            hold->name()->setText(wanted);
            changedAnything = true;
        }
    }
    return changedAnything;
}

void TrimmingPlanner::changed()
{
    m_result.reset();
    m_error.reset();
    Q_EMIT updated();
    saveSettings();
}

nlohmann::ordered_json TrimmingPlanner::settings() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["midships"] = m_midships;
    map["target"] = m_target->text().toStdString();
    nlohmann::ordered_json holds = nlohmann::ordered_json::array();
    for (const TrimmingHold* hold : m_holds)
        holds.push_back(hold->toJson());
    map["holds"] = std::move(holds);
    return map;
}

void TrimmingPlanner::saveSettings()
{
    if (m_onSettingsChanged)
        m_onSettingsChanged(settings());
}

void TrimmingPlanner::sortAndRefresh()
{
    if (orderForwardToAft())
        changed();
}

bool TrimmingPlanner::addHold()
{
    if (static_cast<int>(m_holds.size()) >= maximumHolds)
        return false;
    m_holds.push_back(newHold(QStringLiteral("Hold ") + QString::number(m_holds.size() + 1)));
    changed();
    return true;
}

bool TrimmingPlanner::removeHold()
{
    if (static_cast<int>(m_holds.size()) <= minimumHolds)
        return false;
    TrimmingHold* last = m_holds.back();
    m_holds.pop_back();
    delete last;
    m_selectedHold = std::min(m_selectedHold, static_cast<int>(m_holds.size()) - 1);
    changed();
    return true;
}

void TrimmingPlanner::setMidships(bool midships)
{
    m_midships = midships;
    changed();
}

void TrimmingPlanner::setSelectedHold(int index)
{
    if (index < 0 || index >= static_cast<int>(m_holds.size()))
        return;
    m_selectedHold = index;
    Q_EMIT updated();
}

bool TrimmingPlanner::resultShown(const std::optional<TrimBaseline>& baseline) const
{
    return baseline && m_result && m_resultSignature && baseline->signature == *m_resultSignature;
}

HoldScene TrimmingPlanner::holdScene(const TrimBaseline& baseline) const
{
    HoldScene scene;
    scene.lbp = baseline.lbp;
    scene.breadth = baseline.breadth;
    for (const TrimmingHold* hold : m_holds) {
        SceneHold drawn;
        if (const std::optional<double> lcg = number(hold->lcg()->text()))
            drawn.lcg = m_midships ? *lcg + baseline.lbp / 2.0 : *lcg;
        drawn.capacity = number(hold->capacity()->text());
        drawn.weight = number(hold->weight()->text()).value_or(0.0);
        scene.holds.push_back(drawn);
    }
    return scene;
}

} // namespace keltora
