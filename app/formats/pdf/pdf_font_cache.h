#pragma once

#include "pdf_font.h"

#include <map>
#include <memory>
#include <utility>

namespace keltora::pdf {

// The fonts of a document, each read once however many pages and operators use it (a font
// written directly in a resource dictionary too, by the object it is).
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
        if (!key.isIndirect()) {
            auto& direct = m_directFonts[dictionary.getObjectPtr()];
            if (!direct.second) {
                // The handle keeps the object, and so the key, alive.
                direct.first = dictionary;
                direct.second = std::make_shared<const Font>(dictionary, m_work);
            }
            return direct.second;
        }
        auto& cached = m_fonts[key];
        if (!cached)
            cached = std::make_shared<const Font>(dictionary, m_work);
        return cached;
    }

private:
    Work& m_work;
    std::map<QPDFObjGen, std::shared_ptr<const Font>> m_fonts;
    std::map<const QPDFObject*, std::pair<QPDFObjectHandle, std::shared_ptr<const Font>>> m_directFonts;
};

} // namespace keltora::pdf
