#pragma once

#include "trimming/trim_estimate.h"
#include "trimming/trimming_planner.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace keltora {

class HoldSceneWidget;
class SurveyDocument;
class SurveyModel;
class TextField;
class TrimmingHold;
class TrimmingInformationButton;
class TrimmingManualButton;
class TrimmingPlanner;

// A single-line field with its label above, bound to one editable text of the planner.
class TrimmingField : public QWidget
{
    Q_OBJECT
public:
    TrimmingField(const QString& label, bool numeric, QWidget* parent = nullptr);

    void bind(TextField* text);
    QLineEdit* lineEdit() const { return m_edit; }
    QLabel* label() const { return m_label; }

Q_SIGNALS:
    // The user changed the text (never sent for a change made by the planner).
    void edited();
    void focusLost();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label;
    QLineEdit* m_edit;
    QPointer<TextField> m_text;
    QMetaObject::Connection m_binding;
};

// The four fields of one hold: four abreast from 650 logical pixels, else two per line.
class HoldBlock : public QWidget
{
    Q_OBJECT
public:
    explicit HoldBlock(TrimmingHold* hold, QWidget* parent = nullptr);

    TrimmingHold* hold() const { return m_hold; }
    TrimmingField* nameField() const { return m_fields[0]; }
    TrimmingField* lcgField() const { return m_fields[1]; }
    TrimmingField* weightField() const { return m_fields[2]; }
    TrimmingField* capacityField() const { return m_fields[3]; }
    const std::vector<TrimmingField*>& fields() const { return m_fields; }

    // Accessible names lead with the hold's place in the list: "Hold 2 LCG (m)".
    void setPosition(int position);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<TrimmingHold> m_hold;
    std::vector<TrimmingField*> m_fields;
};

// Labels flowing side by side as the width allows.
class TrimmingFlow : public QWidget
{
    Q_OBJECT
public:
    explicit TrimmingFlow(QWidget* parent = nullptr);
    void setTexts(const QStringList& texts);
    QStringList texts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int arrange(int width, bool apply) const;
    std::vector<QLabel*> m_labels;
};

// The "Final Trimming" tab: baseline, hold arrangement, target trim, predicted drafts, hold
// effects, the hold drawing and the disclaimer, all drawn from the planner's state.
class FinalTrimmingView : public QWidget
{
    Q_OBJECT
public:
    explicit FinalTrimmingView(SurveyDocument* document, QWidget* parent = nullptr);
    ~FinalTrimmingView() override;

    TrimmingPlanner* planner() const { return m_planner; }
    const std::vector<HoldBlock*>& holdBlocks() const { return m_blocks; }
    HoldSceneWidget* holdScene() const { return m_scene; }

    // Draws the planner's state and the baseline as they are now.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildScreen();
    QWidget* card(const QString& objectName, const QString& title, QVBoxLayout** content);
    void createPlanner();
    void syncHoldBlocks();
    void scheduleRefresh();

    SurveyDocument* m_document;
    SurveyModel* m_state;
    TrimmingPlanner* m_planner = nullptr;
    int m_generation = 0;
    bool m_refreshPending = false;
    bool m_sceneShown = false;

    QScrollArea* m_scroll = nullptr;
    QLabel* m_baselineWarning = nullptr;
    QLabel* m_baselineLine = nullptr;
    QToolButton* m_removeButton = nullptr;
    QLabel* m_countLabel = nullptr;
    QToolButton* m_addButton = nullptr;
    QComboBox* m_datum = nullptr;
    QPushButton* m_orderButton = nullptr;
    QVBoxLayout* m_holdsLayout = nullptr;
    QWidget* m_holdsBox = nullptr;
    std::vector<HoldBlock*> m_blocks;
    QPushButton* m_calculateButton = nullptr;
    QComboBox* m_holdChooser = nullptr;
    TrimmingField* m_targetField = nullptr;
    QPushButton* m_solveButton = nullptr;
    QLabel* m_errorLabel = nullptr;
    QWidget* m_predictedCard = nullptr;
    TrimmingFlow* m_predicted = nullptr;
    QWidget* m_effectsCard = nullptr;
    QVBoxLayout* m_effectsLayout = nullptr;
    QWidget* m_sceneCard = nullptr;
    HoldSceneWidget* m_scene = nullptr;
};

} // namespace keltora
