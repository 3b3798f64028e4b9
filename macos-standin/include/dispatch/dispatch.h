#pragma once
// Stand-in for the part of libdispatch the macOS layer uses: a function call queued for the
// main thread. GCC's Objective-C has no blocks, so only the function form exists.

typedef struct standin_dispatch_queue* dispatch_queue_t;
typedef void (*dispatch_function_t)(void* context);

extern "C" {
/** The main queue: work on it runs on the main thread when its run loop next turns. */
dispatch_queue_t dispatch_get_main_queue(void);
/** Queues work(context) and returns at once, from any thread. Only the main queue exists. */
void dispatch_async_f(dispatch_queue_t queue, void* context, dispatch_function_t work);
}
