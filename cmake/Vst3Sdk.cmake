# Debian's VST3 SDK subset (inside juce-modules-source-data), compiled unchanged as one
# third-party static library per toolchain: its own warnings are off, release mode throughout.
set(PLUGKIT_VST3_SDK_DIR /usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK
    CACHE PATH "Root of the VST3 SDK subset (pluginterfaces, base, public.sdk)")

function(plugkit_vst3_sdk_library)
  if(TARGET vst3sdk)
    return()
  endif()
  set(root ${PLUGKIT_VST3_SDK_DIR})
  file(GLOB_RECURSE srcs
    ${root}/pluginterfaces/*.cpp
    ${root}/base/*.cpp
    ${root}/public.sdk/source/common/*.cpp
    ${root}/public.sdk/source/vst/*.cpp)
  add_library(vst3sdk STATIC ${srcs})
  target_include_directories(vst3sdk SYSTEM PUBLIC ${root})
  target_compile_definitions(vst3sdk PUBLIC RELEASE=1)
  target_compile_options(vst3sdk PRIVATE -w)
  if(WIN32)
    # funknown.cpp makes GUIDs through COM.
    target_link_libraries(vst3sdk PUBLIC ole32)
  endif()
endfunction()
