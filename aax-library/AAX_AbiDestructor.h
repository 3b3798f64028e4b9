#pragma once

// Slot 0 of an interface that crosses the module boundary with a destructor.
//
// Native builds: an ordinary virtual destructor (the platform's two entries).
// Windows builds: the host's compiler gives the destructor one entry, a
// deleting destructor that takes a flags word (bit 0: free the memory) and
// returns the object. The interface declares that entry as a plain virtual
// function, keeps its real destructor protected and non-virtual, and each
// concrete class implements the entry with AAX_IMPLEMENT_BOUNDARY_DESTRUCTOR.
// AAX_DeleteBoundaryObject deletes through slot 0 in either build.

#ifdef _WIN32

#define AAX_DECLARE_BOUNDARY_DESTRUCTOR(Interface)                                                                     \
protected:                                                                                                             \
  ~Interface() = default;                                                                                              \
                                                                                                                       \
public:                                                                                                                \
  virtual void* AAX_DeletingDestructor(unsigned int flags) = 0;

#define AAX_IMPLEMENT_BOUNDARY_DESTRUCTOR(Class)                                                                       \
  void* AAX_DeletingDestructor(unsigned int flags) override                                                            \
  {                                                                                                                    \
    if (flags & 1u)                                                                                                    \
      delete this;                                                                                                     \
    else                                                                                                               \
      this->~Class();                                                                                                  \
    return this;                                                                                                       \
  }

template <class T>
inline void AAX_DeleteBoundaryObject(T* object)
{
  if (object)
    object->AAX_DeletingDestructor(1u);
}

#else

#define AAX_DECLARE_BOUNDARY_DESTRUCTOR(Interface)                                                                     \
public:                                                                                                                \
  virtual ~Interface() = default;

#define AAX_IMPLEMENT_BOUNDARY_DESTRUCTOR(Class)

template <class T>
inline void AAX_DeleteBoundaryObject(T* object)
{
  delete object;
}

#endif
