#pragma once

#include <string>
#include <vector>

namespace vellix::ui {

/// One open Hunspell dictionary. Hunspell lives in a module of its own (vellix-spell.so), loaded
/// when a checker first finds a dictionary, so that the library stays out of the program's
/// start; words cross in the dictionary's own encoding.
class SpellEngine
{
public:
    virtual ~SpellEngine() = default;
    /// The encoding the dictionary's .aff file names; may be empty.
    virtual std::string encoding() const = 0;
    virtual bool spell(const std::string &word) = 0;
    virtual std::vector<std::string> suggest(const std::string &word) = 0;
};

/// The module's one entry point: the dictionary of the two files, opened.
using OpenSpellEngine = SpellEngine *(*)(const char *affPath, const char *dicPath);
inline constexpr char OpenSpellEngineName[] = "vellix_open_spell_engine";

} // namespace vellix::ui
