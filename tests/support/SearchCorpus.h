#pragma once

// The tests name the corpus maker's pieces as their own; a test that includes this links
// vellix_corpus, which brings the scanning kit along (for the page images).
#include "tools/corpus/CorpusWriter.h"
#include "tools/corpus/SearchCorpus.h"

namespace vellix::test {

using corpusgen::CorpusDocument;
using corpusgen::corpusNoteWords;
using corpusgen::CorpusOptions;
using corpusgen::CorpusPage;
using corpusgen::makeSearchCorpus;
using corpusgen::writeCorpus;

} // namespace vellix::test
