// The table of what views hold: view -> dictionary of attachments. The table does not retain
// the view; NSView's -dealloc, wrapped once on first use, drops the view's entry before the
// view goes, so a later view at the same address starts with nothing.

#import "ViewAttachments.h"

#include <dlfcn.h>
#include <objc/runtime.h>

namespace {

NSMapTable* Attachments()
{
  static NSMapTable* table = NSCreateMapTable(NSNonOwnedPointerMapKeyCallBacks, NSObjectMapValueCallBacks, 8);
  return table;
}

// An IMP is declared variadic: a method function converts through the generic function type.
using GenericFunction = void (*)();
using DeallocFunction = void (*)(id, SEL);

DeallocFunction sViewDealloc = nullptr;

void DeallocDroppingAttachments(id self, SEL cmd)
{
  NSMapRemove(Attachments(), self);
  sViewDealloc(self, cmd);
}

bool WrapViewDealloc()
{
  Class view = [NSView class];
  const SEL dealloc = @selector(dealloc);
  Method inherited = class_getInstanceMethod(view, dealloc);
  sViewDealloc =
      reinterpret_cast<DeallocFunction>(reinterpret_cast<GenericFunction>(method_getImplementation(inherited)));
  const IMP wrapper = reinterpret_cast<IMP>(reinterpret_cast<GenericFunction>(&DeallocDroppingAttachments));
  // Only NSView's own method is replaced: its superclass's stays as it is.
  if (!class_addMethod(view, dealloc, wrapper, method_getTypeEncoding(inherited)))
    method_setImplementation(inherited, wrapper);
  // NSView now runs code of this object: a plug-in module holding it must stay loaded when the
  // host unloads it.
  Dl_info module;
  if (dladdr(reinterpret_cast<void*>(&DeallocDroppingAttachments), &module) && module.dli_fname)
    dlopen(module.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return true;
}

} // namespace

namespace standin {

id ViewAttachment(NSView* view, NSString* key)
{
  NSDictionary* attachments = static_cast<NSDictionary*>(NSMapGet(Attachments(), view));
  return [attachments objectForKey:key];
}

void SetViewAttachment(NSView* view, NSString* key, id object)
{
  static const bool wrapped = WrapViewDealloc();
  (void)wrapped;
  NSMutableDictionary* attachments = static_cast<NSMutableDictionary*>(NSMapGet(Attachments(), view));
  if (!object)
  {
    [attachments removeObjectForKey:key];
    return;
  }
  if (!attachments)
  {
    attachments = [[NSMutableDictionary alloc] init];
    NSMapInsert(Attachments(), view, attachments);
    [attachments release];
  }
  [attachments setObject:object forKey:key];
}

} // namespace standin
