// The spell module: Hunspell behind SpellEngine, built alone into vellix-spell.so.

#include "SpellEngine_p.h"

#include <hunspell.hxx>

#include <type_traits>

namespace {

// Each query goes straight to the one Hunspell object built from the affix and dictionary paths.
// The dictionary's encoding is read once, at construction.
class HunspellEngine final : public vellix::ui::SpellEngine
{
public:
    HunspellEngine(const char *affPath, const char *dicPath)
        : m_hunspell(affPath, dicPath)
    {
        // When Hunspell reports no encoding name, m_encoding stays an empty string.
        if (const char *name = m_hunspell.get_dic_encoding())
            m_encoding = name;
    }

    std::string encoding() const override { return m_encoding; }
    bool spell(const std::string &word) override { return m_hunspell.spell(word); }
    std::vector<std::string> suggest(const std::string &word) override
    {
        return m_hunspell.suggest(word);
    }

private:
    Hunspell m_hunspell;
    std::string m_encoding;
};

} // namespace

// Exported with C linkage and default visibility so the function can be looked up by its plain
// name in the built module. The engine is created with new and handed to the caller.
extern "C" __attribute__((visibility("default"))) vellix::ui::SpellEngine *vellix_open_spell_engine(
    const char *affPath, const char *dicPath)
{
    return new HunspellEngine(affPath, dicPath);
}

// The build fails if this function's type stops matching OpenSpellEngine, so the declared pointer
// type and this definition cannot drift apart.
static_assert(std::is_same_v<decltype(&vellix_open_spell_engine), vellix::ui::OpenSpellEngine>);
