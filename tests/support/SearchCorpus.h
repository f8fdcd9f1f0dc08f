#pragma once

// The tests name the corpus maker's pieces as their own; a test that includes this links
// vellix_corpus, which brings the scanning kit along (for the page images).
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
