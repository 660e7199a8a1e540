#pragma once
// D3DX X files: the text form of the X file format ("xof 0302txt 0032", "xof 0303txt 0032") read into
// data objects that are walked through counted interfaces.
//
// An ID3DXFile holds the registered templates. CreateEnumObject reads a whole file (or a copy of
// the memory it is given) at once; the enumeration object and every data object handed out keep
// what was read alive, so they stay valid after the file object, the enumeration object and the
// caller's memory are gone.
//
// What a file may hold: template definitions (GUIDs in <...>, the primitive types WORD, DWORD,
// FLOAT, DOUBLE, CHAR, UCHAR, BYTE, SWORD, SDWORD and STRING without regard to case, earlier
// templates as members, arrays sized by literals or by earlier members, open [...] and restricted
// [Name <GUID>, ...] child lists), named and nameless data objects with nested children, and
// references {Name}, {<GUID>} or {Name <GUID>} to objects anywhere in the file. "," and ";"
// separate values; // and # start comments. Binary ("bin ") and compressed ("tzip", "bzip") files
// are refused, and so is any fault of form: the call fails with E_FAIL and the message, naming the
// file (or "(memory)") and the line, goes to standard error.

#include <d3d9.h>

// CreateEnumObject sources: a file name (Windows-style path), or a D3DXF_FILELOADMEMORY.
typedef DWORD D3DXF_FILELOADOPTIONS;
#define D3DXF_FILELOAD_FROMFILE 0x00
#define D3DXF_FILELOAD_FROMMEMORY 0x03

struct D3DXF_FILELOADMEMORY {
    LPCVOID lpMemory;
    SIZE_T dSize;
};

extern const IID IID_ID3DXFile;
extern const IID IID_ID3DXFileEnumObject;
extern const IID IID_ID3DXFileData;

struct ID3DXFileEnumObject;
struct ID3DXFileData;

struct ID3DXFile : IUnknown {
    // Reads the file (or memory) with the templates registered so far and those it defines itself.
    virtual HRESULT STDMETHODCALLTYPE CreateEnumObject(
        LPCVOID pvSource, D3DXF_FILELOADOPTIONS loadflags, ID3DXFileEnumObject** ppEnumObj)
        = 0;
    // Registers the templates of an X file in memory that holds templates only. A template whose
    // GUID or name is already known keeps its first definition, so registering a block twice
    // succeeds and a layout never changes once registered.
    virtual HRESULT STDMETHODCALLTYPE RegisterTemplates(LPCVOID pvData, SIZE_T cbSize) = 0;
};

struct ID3DXFileEnumObject : IUnknown {
    // The top-level data objects, in file order.
    virtual HRESULT STDMETHODCALLTYPE GetChildren(SIZE_T* puiChildren) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChild(SIZE_T id, ID3DXFileData** ppObj) = 0;
};

struct ID3DXFileData : IUnknown {
    // With szName NULL: *puiSize = the name's length with its NUL, 0 for a nameless object. With a
    // buffer of *puiSize bytes: the name and its NUL (E_FAIL when it does not fit). A reference gives
    // the name of the object it refers to.
    virtual HRESULT STDMETHODCALLTYPE GetName(LPSTR szName, SIZE_T* puiSize) = 0;
    // The template GUID (for a reference, that of the object it refers to).
    virtual HRESULT STDMETHODCALLTYPE GetType(GUID* pType) = 0;
    // The member data packed in declaration order without padding: WORD 2 bytes, DWORD and FLOAT 4,
    // DOUBLE 8, CHAR, UCHAR and BYTE 1, STRING a char pointer to text the object keeps; arrays and
    // nested templates inline. A reference gives the data of the object it refers to.
    virtual HRESULT STDMETHODCALLTYPE Lock(SIZE_T* pSize, LPCVOID* ppData) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
    virtual BOOL STDMETHODCALLTYPE IsReference() = 0;
    // The child objects in file order. A reference has none of its own: the children of the object
    // it refers to are reached through that object, so no walk through references can loop.
    virtual HRESULT STDMETHODCALLTYPE GetChildren(SIZE_T* puiChildren) = 0;
    // E_FAIL past the last child.
    virtual HRESULT STDMETHODCALLTYPE GetChild(SIZE_T uiChild, ID3DXFileData** ppChild) = 0;
};

typedef ID3DXFile* LPD3DXFILE;
typedef ID3DXFileEnumObject* LPD3DXFILEENUMOBJECT;
typedef ID3DXFileData* LPD3DXFILEDATA;

HRESULT WINAPI D3DXFileCreate(ID3DXFile** lplpDirectXFile);
