/*
 * Supplies every user-facing string of the shipping manifest window, its dialogs and its report
 * run as small inline functions that build a fresh QString or list on each call, plus a help
 * context number. Messages that carry values build them by concatenation or QString::arg, so
 * callers pass only numbers, labels or server text and never assemble wording themselves.
 */
#pragma once

#include <QString>
#include <QStringList>

// The shipping manifests' texts: captions, hints, questions and messages.
namespace vellix::manifest::texts {

using namespace Qt::StringLiterals;

inline QString windowCaption()
{
    return u"Customer Shipping Manifest"_s;
}
inline constexpr int HelpContext = 60;

inline QString addQuestion()
{
    // The embedded line break splits the question over two lines in its message box.
    return u"Are you sure you want to create \na new Shipping Manifest?"_s;
}

inline QString deleteManifestQuestion(int manifestNumber)
{
    // Example: manifest number 12 gives "Delete Manifest # 12 ?".
    return u"Delete Manifest # "_s + QString::number(manifestNumber) + u" ?"_s;
}

inline QString pricesChanged()
{
    return u"Prices have changed since last edit..."_s;
}

inline QString finalizeQuestion()
{
    // Each list entry becomes one line once joined with line breaks; the empty QString entries
    // become the blank lines between paragraphs.
    return QStringList {u"This process will post this Manifest info"_s,
        u"to your database on the Brackenvale Server."_s, QString(),
        u"It will then print two copies of the Shipping Manifest and"_s,
        u"print a shipping label for you to tape to the outside of"_s, u"the box."_s, QString(),
        u"Please write these document numbers in the top right hand"_s,
        u"corner on the first page of each document.  Make sure"_s,
        u"each document is paper clipped or rubberbanded.  Also, to"_s,
        u"avoid extra processing charges, please make sure all staples are"_s, u"removed."_s,
        QString(), u"Place the documents in a box with the shipping manifest placed"_s,
        u"on top of the documents.  Retain your copy of the Shipping Manifest."_s,
        u"Tape the shipping label on the outside of the box and send to"_s,
        u"Brackenvale for processing."_s, QString(),
        u"Do you want to complete this Shipping Manifest??"_s}
        .join(u'\n');
}

inline QString manifestCompleted(int manifestNumber)
{
    // Example: 7 gives "Shipping Manifest # 7 Completed...".
    return u"Shipping Manifest # "_s + QString::number(manifestNumber) + u" Completed..."_s;
}

/// No price row on the host: Add and Edit are refused.
inline QString noPriceList()
{
    // The two adjacent literals join into one string before the _s suffix makes it a QString; the
    // same holds for the other split messages.
    return u"The server holds no price list, so manifests cannot be created or edited. Please "
           "call Brackenvale."_s;
}

/// A manifest completed or deleted meanwhile (another client): the write changed nothing.
inline QString notInProcess(int manifestNumber)
{
    return u"Shipping Manifest # "_s + QString::number(manifestNumber)
        + u" was completed or deleted meanwhile and was not changed. Check the list for its "
          "state."_s;
}

/// A typed text the host would refuse (NUL) or that would shift the printed lines (tab, line
/// break); label is its box's caption. Nothing was saved.
inline QString controlCharacters(const QString &label)
{
    // The label replaces %1, so a caption "Document #" reads "The Document # box cannot hold ...".
    return u"The %1 box cannot hold tabs, line breaks or other control characters. Please type "
           "it again without them."_s.arg(label);
}

/// A host failure: the server's own words follow.
inline QString hostFailed(const QString &serverText)
{
    // The server's text starts on its own line below the fixed sentence; an empty server text
    // leaves that sentence and a trailing line break.
    return u"The server could not carry out the manifest step.\n"_s + serverText;
}

// The list tab.
inline QString listTab()
{
    // The ampersand marks the next letter as the tab's keyboard mnemonic and is not shown.
    return u"&Manifest List"_s;
}
inline QString inputTab()
{
    return u"Manifest Input"_s;
}
inline QString companyTab()
{
    return u"Company Info"_s;
}
inline QString listGridName()
{
    return u"Manifests"_s;
}
inline QString listDocumentsGridName()
{
    return u"Documents"_s;
}
inline QString documentNoteCaption()
{
    return u"Document Note"_s;
}
inline QString showCompleted()
{
    return u"Show Completed Manifests"_s;
}
inline QString dateGroupTitle()
{
    return u"Date (Pacific Time)"_s;
}

/// A button's caption and its hint (the tooltip and accessible description).
struct ButtonText
{
    QString caption;
    QString hint;
};
inline ButtonText addButton()
{
    // Each caption's ampersand sets its Alt key mnemonic; the hint is plain text with none.
    return {u"&Add"_s, u"Create New Shipping Manifest"_s};
}
inline ButtonText editButton()
{
    return {u"&Edit"_s, u"Edit Manifest on Current Row"_s};
}
inline ButtonText deleteButton()
{
    return {u"&Delete"_s, u"Delete Manifest on Current Row"_s};
}
inline ButtonText printButton()
{
    return {u"&Print"_s, u"Print Shipping Manifest"_s};
}
inline ButtonText exitButton()
{
    return {u"E&xit"_s, u"Return to Main Menu"_s};
}

/// The Company Info tab's captions of the login record, in order.
inline QStringList companyCaptions()
{
    // Sixteen captions whose order is the contract: a caption inserted here shifts every caption
    // after it.
    return {u"Business Name"_s, u"First Name"_s, u"Last Name"_s, u"Billing Address"_s,
        u"Billing City"_s, u"Billing State"_s, u"Billing Zip"_s, u"Use Billing Address"_s,
        u"Shipping Address"_s, u"Shipping City"_s, u"Shipping State"_s, u"Shipping Zip"_s,
        u"Phone"_s, u"Fax"_s, u"EMail"_s, u"Return Docs"_s};
}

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
    // Two lines: the second begins after the embedded line break.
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

// The output dialog and the report run.
inline QString outputOptions()
{
    return u"Output Options"_s;
}
inline QString noPrinters()
{
    return u"No printers installed!"_s;
}
inline QString outputFolderUnusable(const QString &folder)
{
    // The folder is shown as given; the output dialog passes it with native separators.
    return u"The PDF file cannot be written in the folder %1. Please choose another folder."_s.arg(
        folder);
}
inline QString reportStatus()
{
    return u"Report Status"_s;
}
inline QString generatingPage(int page)
{
    // Example: page 3 gives "Generating page 3"; printingPage words the same number for a printer
    // job.
    return u"Generating page %1"_s.arg(page);
}
inline QString printingPage(int page)
{
    return u"Printing page %1"_s.arg(page);
}
inline QString manifestPreview()
{
    return u"Manifest Preview"_s;
}
inline QString printerJobTitle()
{
    return u"Shipping Manifest"_s;
}
} // namespace vellix::manifest::texts
