# TavrelFramework: the JUCE modules the synthesiser uses, compiled once.
#
# JUCE's modules are interface libraries whose sources compile into whatever links
# them, so only this library links them. Everything else (engine, editor, plug-in,
# tools, tests) links it and gets the framework's headers and definitions without its
# sources. The module sources are compiled with the plug-in's own definitions (the
# JACK client's name, the standalone's window handling), as the plug-in's shared code
# would compile them; call this after juce_add_plugin (plugin_target).

function(tavrel_add_framework target plugin_target)
    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE
            juce::juce_audio_utils
            juce::juce_dsp
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PUBLIC
            juce::juce_recommended_config_flags)

    get_target_property(plugin_definitions ${plugin_target} COMPILE_DEFINITIONS)
    target_compile_definitions(${target}
        PUBLIC
            ${plugin_definitions}
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0
            JUCE_JACK=1
            JUCE_ALSA=1
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_MODAL_LOOPS_PERMITTED=0)
    if(TAVREL_ASSERTIONS)
        # juce_core.h decides on the leak detector from JUCE_DEBUG before the platform
        # header derives JUCE_DEBUG from JUCE_FORCE_DEBUG, so it is asked for by name.
        target_compile_definitions(${target} PUBLIC JUCE_FORCE_DEBUG=1 JUCE_CHECK_MEMORY_LEAKS=1)
    endif()

    # What the modules give the code that uses them, less their sources. Their headers
    # count as system headers there, so our own warnings stay about our own code.
    target_include_directories(${target} SYSTEM INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)

    tavrel_compile_like_the_plugin(${target})
endfunction()

# Every library of ours is compiled as the plug-in's shared code is: position
# independent, with hidden symbols, so that code generation matches the plug-in's.
function(tavrel_compile_like_the_plugin target)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# The framework's own translation units are not ours to mend: they compile without
# warnings, wherever JUCE adds them (the framework, the plug-in and its wrapper).
function(tavrel_quiet_framework_sources)
    get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
    file(GLOB framework_sources "${modules_dir}/juce_*/juce_*.cpp")
    set_source_files_properties(${framework_sources} PROPERTIES COMPILE_OPTIONS -w)
endfunction()
