#pragma once

// The tests name the corpus maker's pieces as their own.
#include "tools/corpus/CorpusWriter.h"
#include "tools/corpus/SearchCorpus.h"

namespace vellix::test {

using corpus::CorpusDocument;
using corpus::corpusNoteWords;
using corpus::CorpusOptions;
using corpus::CorpusPage;
using corpus::makeSearchCorpus;
using corpus::writeCorpus;

} // namespace vellix::test
