#pragma once

#include <QString>

// The shipping manifests' texts: captions, hints, questions and messages.
namespace vellix::manifest::texts {

using namespace Qt::StringLiterals;

// The input tab.
inline QString headerNoteEditorCaption()
{
    return u"Manifest Header Comments"_s;
}
inline QString deleteDocumentQuestion()
{
    return u"Delete This Document Record?"_s;
}
inline QString documentNotSaved()
{
    return u"This manifest was completed or deleted meanwhile, so the document was not saved."
           u"\nReturn to the manifest list to see its current state."_s;
}

// The document dialog.
inline QString documentDialogCaption()
{
    return u"Document Information"_s;
}
inline QString documentNoteEditorCaption()
{
    return u"Manifest Document Comments"_s;
}
inline QString cancelDocumentQuestion()
{
    return u"Cancel the changes to this document?"_s;
}

} // namespace vellix::manifest::texts
