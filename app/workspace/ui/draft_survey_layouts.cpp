#include "draft_survey_layouts.h"

#include <algorithm>

namespace keltora {

DraftSurveyLayoutBase::~DraftSurveyLayoutBase()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void DraftSurveyLayoutBase::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int DraftSurveyLayoutBase::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* DraftSurveyLayoutBase::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem* DraftSurveyLayoutBase::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* taken = m_items.takeAt(index);
    invalidate();
    return taken;
}

int DraftSurveyLayoutBase::heightOf(QLayoutItem* item, int width)
{
    if (!item || item->isEmpty())
        return 0;
    const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(height, item->minimumSize().height());
}

int DraftSurveyLayoutBase::heightForWidth(int width) const
{
    if (width != m_cachedWidth) {
        const QMargins margins = contentsMargins();
        m_cachedHeight = arrange(QRect(0, 0, width - margins.left() - margins.right(), 0), false) + margins.top()
            + margins.bottom();
        m_cachedWidth = width;
    }
    return m_cachedHeight;
}

QSize DraftSurveyLayoutBase::minimumSize() const
{
    // The height follows the width (heightForWidth); the minimum is the largest item's.
    QSize size;
    for (QLayoutItem* entry : m_items)
        size = size.expandedTo(entry->minimumSize());
    return size.grownBy(contentsMargins());
}

void DraftSurveyLayoutBase::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

void DraftSurveyLayoutBase::invalidate()
{
    m_cachedWidth = -1;
    QLayout::invalidate();
}

DraftSurveySplitLayout::DraftSurveySplitLayout(
    int sideBySideFrom, int gap, int leadingWidth, bool equalHeights, QWidget* parent)
    : DraftSurveyLayoutBase(parent)
    , m_sideBySideFrom(sideBySideFrom)
    , m_gap(gap)
    , m_leadingWidth(leadingWidth)
    , m_equalHeights(equalHeights)
{
    setContentsMargins(0, 0, 0, 0);
}

QSize DraftSurveySplitLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = m_sideBySideFrom + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

void DraftSurveySplitLayout::setThirdBetween(bool between)
{
    if (between == m_thirdBetween)
        return;
    m_thirdBetween = between;
    invalidate();
}

int DraftSurveySplitLayout::arrange(const QRect& area, bool apply) const
{
    QLayoutItem* third = item(2);
    if (!third)
        return arrangePair(area, apply);
    const int width = std::max(area.width(), 0);
    if (m_thirdBetween) {
        if (apply)
            m_sideBySide = false;
        int top = area.y();
        for (QLayoutItem* each : {item(0), third, item(1)}) {
            const int height = heightOf(each, width);
            if (height <= 0)
                continue;
            if (top > area.y())
                top += m_gap;
            if (apply)
                each->setGeometry(QRect(area.x(), top, width, height));
            top += height;
        }
        return top - area.y();
    }
    const int pairHeight = arrangePair(area, apply);
    const int thirdHeight = heightOf(third, width);
    if (thirdHeight <= 0)
        return pairHeight;
    if (apply)
        third->setGeometry(QRect(area.x(), area.y() + pairHeight + m_gap, width, thirdHeight));
    return pairHeight + m_gap + thirdHeight;
}

int DraftSurveySplitLayout::arrangePair(const QRect& area, bool apply) const
{
    QLayoutItem* first = item(0);
    QLayoutItem* second = item(1);
    const int width = std::max(area.width(), 0);
    const bool sideBySide = sideBySideAt(width);
    if (apply)
        m_sideBySide = sideBySide;

    if (sideBySide) {
        const int firstWidth = m_leadingWidth > 0 ? std::min(m_leadingWidth, width) : (width - m_gap) / 2;
        const int secondWidth = std::max(width - firstWidth - m_gap, 0);
        const int firstHeight = heightOf(first, firstWidth);
        const int secondHeight = heightOf(second, secondWidth);
        const int height = std::max(firstHeight, secondHeight);
        if (apply) {
            auto top = [&](int itemHeight) { return area.y() + (m_equalHeights ? 0 : (height - itemHeight) / 2); };
            if (first)
                first->setGeometry(
                    QRect(area.x(), top(firstHeight), firstWidth, m_equalHeights ? height : firstHeight));
            if (second)
                second->setGeometry(QRect(area.x() + firstWidth + m_gap, top(secondHeight), secondWidth,
                    m_equalHeights ? height : secondHeight));
        }
        return height;
    }

    const int firstHeight = heightOf(first, width);
    const int secondHeight = heightOf(second, width);
    const int gap = firstHeight > 0 && secondHeight > 0 ? m_gap : 0;
    if (apply) {
        if (first)
            first->setGeometry(QRect(area.x(), area.y(), width, firstHeight));
        if (second)
            second->setGeometry(QRect(area.x(), area.y() + firstHeight + gap, width, secondHeight));
    }
    return firstHeight + gap + secondHeight;
}

DraftSurveyWrapRowLayout::DraftSurveyWrapRowLayout(int horizontalGap, int verticalGap, QWidget* parent)
    : DraftSurveyLayoutBase(parent)
    , m_horizontalGap(horizontalGap)
    , m_verticalGap(verticalGap)
{
    setContentsMargins(0, 0, 0, 0);
}

QSize DraftSurveyWrapRowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    int width = margins.left() + margins.right();
    if (QLayoutItem* leading = item(0))
        width += leading->sizeHint().width();
    if (QLayoutItem* trailing = item(1))
        width += m_horizontalGap + trailing->sizeHint().width();
    return {width, heightForWidth(width)};
}

int DraftSurveyWrapRowLayout::arrange(const QRect& area, bool apply) const
{
    QLayoutItem* leading = item(0);
    QLayoutItem* trailing = item(1);
    const int width = std::max(area.width(), 0);
    const int leadingWidth = leading ? std::min(leading->sizeHint().width(), width) : 0;
    const int trailingWidth = trailing ? std::min(trailing->sizeHint().width(), width) : 0;
    const bool wrapped = leadingWidth + m_horizontalGap + trailingWidth > width;
    if (apply)
        m_wrapped = wrapped;

    const int leadingHeight = heightOf(leading, leadingWidth);
    const int trailingHeight = heightOf(trailing, trailingWidth);
    if (!wrapped) {
        const int height = std::max(leadingHeight, trailingHeight);
        if (apply) {
            // Both centred on the line.
            if (leading)
                leading->setGeometry(
                    QRect(area.x(), area.y() + (height - leadingHeight) / 2, leadingWidth, leadingHeight));
            if (trailing)
                trailing->setGeometry(QRect(area.x() + width - trailingWidth, area.y() + (height - trailingHeight) / 2,
                    trailingWidth, trailingHeight));
        }
        return height;
    }
    if (apply) {
        if (leading)
            leading->setGeometry(QRect(area.x(), area.y(), leadingWidth, leadingHeight));
        if (trailing)
            trailing->setGeometry(
                QRect(area.x(), area.y() + leadingHeight + m_verticalGap, trailingWidth, trailingHeight));
    }
    return leadingHeight + m_verticalGap + trailingHeight;
}

DraftSurveyCentredLayout::DraftSurveyCentredLayout(int maximumWidth, QWidget* parent)
    : DraftSurveyLayoutBase(parent)
    , m_maximumWidth(maximumWidth)
{
}

QSize DraftSurveyCentredLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    QSize hint = item(0) ? item(0)->sizeHint() : QSize();
    const int width = std::min(hint.width(), m_maximumWidth) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

int DraftSurveyCentredLayout::arrange(const QRect& area, bool apply) const
{
    QLayoutItem* content = item(0);
    const int width = std::min(std::max(area.width(), 0), m_maximumWidth);
    const int height = heightOf(content, width);
    if (apply && content)
        content->setGeometry(QRect(area.x() + (area.width() - width) / 2, area.y(), width, height));
    return height;
}

} // namespace keltora
