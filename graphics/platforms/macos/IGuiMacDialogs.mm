// Alert panels, file and folder choosers, the clipboard, URLs and the file manager.

#import "graphics/platforms/macos/IGuiMacView.h"

#include "graphics/platforms/macos/IGuiMac.h"
#import "graphics/platforms/macos/MacStrings.h"

namespace plugkit {
namespace gui {

namespace {

// The chosen file as a full path, and its folder followed by "/".
void PanelResults(NSURL* url, StringBuf& fileName, StringBuf& path)
{
  NSString* file = [url path];
  fileName.Set(file ? [file UTF8String] : "");
  NSString* folder = [file stringByDeletingLastPathComponent];
  path.Set(folder ? [[folder stringByAppendingString:@"/"] UTF8String] : "");
}

struct PendingFilePanel
{
  NSSavePanel* panel;
  IFileDialogCompletionHandlerFunc done;
};

void FinishFilePanel(NSInteger result, void* context)
{
  PendingFilePanel* pending = static_cast<PendingFilePanel*>(context);
  StringBuf fileName, path;
  if (result == NSOKButton)
    PanelResults([pending->panel URL], fileName, path);
  pending->done(fileName, path);
  [pending->panel release];
  delete pending;
}

} // namespace

EMsgBoxResult IGuiMac::ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                                      IMsgBoxCompletionHandlerFunc completionHandler)
{
  ReleaseMouseCapture();
  NSString* title = StringFromUTF8(str);
  NSString* message = StringFromUTF8(caption);
  EMsgBoxResult result = kCANCEL;
  switch (type)
  {
    case kMB_OK:
      NSRunAlertPanel(title, @"%@", @"OK", nil, nil, message);
      result = kOK;
      break;
    case kMB_OKCANCEL:
      result = NSRunAlertPanel(title, @"%@", @"OK", @"Cancel", nil, message) == NSAlertDefaultReturn ? kOK : kCANCEL;
      break;
    case kMB_YESNOCANCEL:
      switch (NSRunAlertPanel(title, @"%@", @"Yes", @"Cancel", @"No", message))
      {
        case NSAlertDefaultReturn: result = kYES; break;
        case NSAlertOtherReturn: result = kNO; break;
        default: result = kCANCEL; break;
      }
      break;
    case kMB_YESNO:
      result = NSRunAlertPanel(title, @"%@", @"Yes", @"No", nil, message) == NSAlertDefaultReturn ? kYES : kNO;
      break;
    case kMB_RETRYCANCEL:
      result =
          NSRunAlertPanel(title, @"%@", @"Retry", @"Cancel", nil, message) == NSAlertDefaultReturn ? kRETRY : kCANCEL;
      break;
    default: result = kCANCEL; break;
  }
  if (completionHandler)
    completionHandler(result);
  return result;
}

void IGuiMac::PromptForFile(StringBuf& fileName, StringBuf& path, EFileAction action, const char* ext,
                            IFileDialogCompletionHandlerFunc completionHandler)
{
  if (!mView)
  {
    fileName.Set("");
    return;
  }
  NSString* defaultName = StringFromUTF8(fileName.Get());
  // An empty path (the first save) or one that is not UTF-8 leaves the panel where it starts.
  NSURL* startFolder = FolderURLFromUTF8(path.Get());
  fileName.Set("");
  NSArray* types = nil;
  if (ext && *ext)
    types = [StringFromUTF8(ext) componentsSeparatedByString:@" "];

  NSSavePanel* panel = nil;
  if (action == kFileSave)
  {
    panel = [NSSavePanel savePanel];
    if (startFolder)
      [panel setDirectoryURL:startFolder];
    [panel setNameFieldStringValue:defaultName];
    [panel setAllowedFileTypes:types];
    [panel setAllowsOtherFileTypes:NO];
  }
  else
  {
    NSOpenPanel* open = [NSOpenPanel openPanel];
    [open setCanChooseFiles:YES];
    [open setCanChooseDirectories:NO];
    [open setResolvesAliases:YES];
    panel = open;
  }

  if (completionHandler)
  {
    PendingFilePanel* pending = new PendingFilePanel{[panel retain], std::move(completionHandler)};
#if defined(GNUSTEP)
    // GCC's Objective-C has no blocks: the function form of the non-blocking panel.
    [panel beginWithCompletionFunction:FinishFilePanel context:pending];
#else
    [panel beginWithCompletionHandler:^(NSModalResponse result) {
      FinishFilePanel(result, pending);
    }];
#endif
    return;
  }
  if ([panel runModal] == NSOKButton)
    PanelResults([panel URL], fileName, path);
}

void IGuiMac::PromptForDirectory(StringBuf& dir, IFileDialogCompletionHandlerFunc completionHandler)
{
  NSOpenPanel* panel = [NSOpenPanel openPanel];
  [panel setTitle:@"Choose a Directory"];
  [panel setCanChooseFiles:NO];
  [panel setCanChooseDirectories:YES];
  [panel setResolvesAliases:YES];
  [panel setCanCreateDirectories:YES];
  if (!dir.GetLength())
    dir.Set("~/Desktop");
  if (NSURL* start = FolderURLFromUTF8(dir.Get()))
    [panel setDirectoryURL:start];
  if ([panel runModal] == NSOKButton)
  {
    NSString* chosen = [[panel URL] path];
    dir.Set([[chosen stringByAppendingString:@"/"] UTF8String]);
  }
  else
    dir.Set("");
  if (completionHandler)
    completionHandler(StringBuf(""), dir);
}

bool IGuiMac::GetTextFromClipboard(StringBuf& str)
{
  NSString* text = [[NSPasteboard generalPasteboard] stringForType:NSStringPboardType];
  str.Set(text ? [text UTF8String] : "");
  return text != nil;
}

bool IGuiMac::SetTextInClipboard(const char* str)
{
  NSPasteboard* board = [NSPasteboard generalPasteboard];
  [board declareTypes:[NSArray arrayWithObject:NSStringPboardType] owner:nil];
  return [board setString:StringFromUTF8(str) forType:NSStringPboardType];
}

bool IGuiMac::OpenURL(const char* url, const char* msgWindowTitle, const char* confirmMsg, const char* errMsgOnFailure)
{
  (void)msgWindowTitle;
  (void)confirmMsg;
  (void)errMsgOnFailure;
  // Text that is not UTF-8 forms no URL.
  NSString* text = url ? [NSString stringWithUTF8String:url] : nil;
  NSURL* target = nil;
  if (!text)
    return true;
  if ([text rangeOfString:@"http"].location != NSNotFound)
    target = [NSURL URLWithString:text];
  else if ([text length] > 0)
    target = [NSURL fileURLWithPath:text];
  if (!target)
    return true;
  return [[NSWorkspace sharedWorkspace] openURL:target];
}

bool IGuiMac::RevealPathInFileManager(const char* path, bool select)
{
  if (!path || !*path)
    return false;
  NSString* p = [NSString stringWithUTF8String:path];
  if (!p || ![[NSFileManager defaultManager] fileExistsAtPath:p])
    return false;
  NSWorkspace* workspace = [NSWorkspace sharedWorkspace];
  if (!select)
    return [workspace openFile:p];
  NSString* folder = [p stringByDeletingLastPathComponent];
  if (![workspace openFile:folder])
    return false;
  return [workspace selectFile:p inFileViewerRootedAtPath:folder];
}

} // namespace gui
} // namespace plugkit
