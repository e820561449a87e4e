// The types a host built with Microsoft's C++ ABI shares with the module,
// declared from the contract's tables as such a host declares them: ordinary
// virtual destructors, wchar_t text, no header of the module. Member
// functions are __thiscall; a virtual destructor is one table entry (the
// scalar deleting destructor).
#pragma once

typedef int TagAttributeId;
typedef int FieldCode;

enum : TagAttributeId {
  ATTR_TITLE = 0x1100,
  ATTR_TRACK = 0x1110,
  ATTR_ARTIST = 0x1120,
  ATTR_ALBUM = 0x1130,
  ATTR_FILE_1150 = 0x1150,
  ATTR_COMMENT = 0x1160,
  ATTR_YEAR = 0x1200,
  ATTR_FILE_1270 = 0x1270,
};
enum : FieldCode { FIELDS_END = 0x1000, FIELDS_ALL = 0x1010 };
constexpr int kTagAttributeCount = 20;

struct TagAttribute {
  unsigned char* pData;
  int nLength;
};

// Four operations, no virtual destructor, twenty slots.
class CTag {
 public:
  virtual TagAttribute* GetAttribute(TagAttributeId id) = 0;
  virtual int SetAttribute(TagAttributeId id, const TagAttribute* value) = 0;
  virtual int ClearAttributes() = 0;
  virtual void DeleteAttributeFiles() = 0;

  TagAttribute attributes[kTagAttributeCount];
};

// Slot 0 is the virtual destructor.
class CMemBlock {
 public:
  CMemBlock() : pData(nullptr), nSize(0) {}
  virtual ~CMemBlock();

  unsigned char* pData;
  unsigned int nSize;
};

// Twelve operations, the last the virtual destructor.
class ITagMemory {
 public:
  virtual const wchar_t* GetName() = 0;
  virtual const wchar_t* GetDescription() = 0;
  virtual const wchar_t* GetVersion() = 0;
  virtual int GetTypeCode() = 0;
  virtual bool SetHostValue(unsigned int value) = 0;
  virtual int GetZeroValue(const void** out) = 0;
  virtual CMemBlock* TagToMemoryNoTemplate(CTag* tag, const FieldCode* fields) = 0;
  virtual CMemBlock* TagToMemory(CMemBlock* templateBlock, CTag* tag, const FieldCode* fields) = 0;
  virtual CTag* MemoryToTag(CMemBlock* block, const FieldCode* fields, int unused) = 0;
  virtual int ReleaseMemory(CMemBlock* block) = 0;
  virtual int ReleaseTag(CTag* tag) = 0;
  virtual ~ITagMemory() {}
};

typedef ITagMemory*(__cdecl* PFN_NewITagMemory)();
typedef void(__cdecl* PFN_DeleteITagMemory)(ITagMemory* object);

// The exported localisation class, linked by its decorated names. The string
// id is "unsigned 32-bit": hosts declare it as unsigned long or unsigned int.
class __declspec(dllimport) DQVLocalizeDll {
 public:
  int QVTN_WideCharToMultiByte(const unsigned short* pszSource, int nSourceLength,
                               char* pszDestination, int nDestinationSize);
  int QVTN_MultiByteToWideChar(const char* pszSource, int nSourceLength,
                               unsigned short* pszDestination, int nDestinationSize);
  int GetStringFromID(unsigned long uStringId, unsigned short** ppszText);
  int GetStringFromID(unsigned int uStringId, unsigned short** ppszText);

  unsigned long m_dwReserved;
  void* m_hResModule;
};

static_assert(sizeof(TagAttribute) == 8 && sizeof(CTag) == 164 && sizeof(CMemBlock) == 12 &&
                  sizeof(DQVLocalizeDll) == 8 && sizeof(wchar_t) == 2,
              "the contract's layouts on 32-bit Windows");
