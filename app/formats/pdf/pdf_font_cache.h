#pragma once

#include "pdf_font.h"

#include <map>
#include <memory>

namespace keltora::pdf {

// The fonts of a document, each read once however many pages use it.
class FontCache
{
public:
    explicit FontCache(Work& work)
        : m_work(work)
    {
    }

    std::shared_ptr<const Font> font(QPDFObjectHandle dictionary)
    {
        const QPDFObjGen key = dictionary.getObjGen();
        if (!key.isIndirect())
            return std::make_shared<const Font>(dictionary, m_work);
        auto& cached = m_fonts[key];
        if (!cached)
            cached = std::make_shared<const Font>(dictionary, m_work);
        return cached;
    }

private:
    Work& m_work;
    std::map<QPDFObjGen, std::shared_ptr<const Font>> m_fonts;
};

} // namespace keltora::pdf
