#pragma once

#include <QLayout>
#include <QList>

namespace keltora {

// Shared plumbing of the form's small width-dependent layouts: a list of items and a cached
// height for a width; subclasses place the items.
class DraftSurveyLayoutBase : public QLayout
{
    Q_OBJECT
public:
    using QLayout::QLayout;
    ~DraftSurveyLayoutBase() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

protected:
    // Places the items in `area` (margins already removed) when `apply`; returns the height used.
    virtual int arrange(const QRect& area, bool apply) const = 0;
    static int heightOf(QLayoutItem* item, int width);
    QLayoutItem* item(int index) const { return m_items.value(index); }

private:
    QList<QLayoutItem*> m_items;
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = 0;
};

// Two items side by side from a width on, else the first above the second. Side by side the
// first is `leadingWidth` wide (or half of what the gap leaves when 0) and the second takes the
// rest; the shorter one is made as tall as the other (`equalHeights`) or centred beside it. A
// third item stands below both at the full width, or, while it is set between them, all three
// stand one above the other with the third between the first and the second.
class DraftSurveySplitLayout : public DraftSurveyLayoutBase
{
    Q_OBJECT
public:
    DraftSurveySplitLayout(int sideBySideFrom, int gap, int leadingWidth, bool equalHeights, QWidget* parent = nullptr);

    bool sideBySideAt(int width) const { return width >= m_sideBySideFrom; }
    void setThirdBetween(bool between);
    // At the width of the last geometry.
    bool isSideBySide() const { return m_sideBySide; }

    QSize sizeHint() const override;

protected:
    int arrange(const QRect& area, bool apply) const override;

private:
    int arrangePair(const QRect& area, bool apply) const;

    bool m_thirdBetween = false;
    int m_sideBySideFrom;
    int m_gap;
    int m_leadingWidth;
    bool m_equalHeights;
    mutable bool m_sideBySide = false;
};

// A leading item at the left and a trailing one at the right of the same line while both fit
// at their preferred widths; otherwise the trailing item wraps below, aligned left.
class DraftSurveyWrapRowLayout : public DraftSurveyLayoutBase
{
    Q_OBJECT
public:
    DraftSurveyWrapRowLayout(int horizontalGap, int verticalGap, QWidget* parent = nullptr);

    bool isWrapped() const { return m_wrapped; }
    QSize sizeHint() const override;

protected:
    int arrange(const QRect& area, bool apply) const override;

private:
    int m_horizontalGap;
    int m_verticalGap;
    mutable bool m_wrapped = false;
};

// One item at most `maximumWidth` wide, centred horizontally.
class DraftSurveyCentredLayout : public DraftSurveyLayoutBase
{
    Q_OBJECT
public:
    explicit DraftSurveyCentredLayout(int maximumWidth, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    int arrange(const QRect& area, bool apply) const override;

private:
    int m_maximumWidth;
};

} // namespace keltora
