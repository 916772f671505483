/*
 * A Weston module that lets a test drive the compositor the way a player
 * and the desktop shell would, on the headless back end (which has no input
 * of its own). It reads one command per line from the FIFO named by
 * VEMKO_WESTON_CONTROL:
 *
 *   move X Y        pointer to output point (X, Y) of a seat of its own
 *   down / up       left button pressed / released
 *   key CODE...     presses the evdev key codes in order, releases them in
 *                   reverse (key 125 42 50 is super+shift+m)
 *   close           xdg_toplevel.close to every toplevel, as a compositor
 *                   asks a window to close
 *   size W H        a configure of W x H to every toplevel, as a tiling
 *                   desktop gives a window its tile
 *   info FILE       one line per toplevel: view x y, surface w h, window
 *                   geometry x y w h, maximized 0/1; then a line with the
 *                   largest window geometry w h shown since the last
 *                   "forget", and 1 if a maximised toplevel was shown
 *   forget          starts those maxima afresh
 *   shot FILE       the first toplevel's surface as "w h\n" and w*h*4 bytes
 *                   of RGBA
 *
 * Answers are written to FILE.part and renamed to FILE, so a reader never
 * sees half of one.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <libweston/libweston.h>
#include <libweston-desktop/libweston-desktop.h>

/* Input entry points of libweston 10 that its installed headers leave out
 * (they live in its back-end header); a back end uses them the same way. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec,
		      const char *seat_name);
int weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time,
			    double x, double y);
void notify_button(struct weston_seat *seat, const struct timespec *time,
		   int32_t button, enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
		enum wl_keyboard_key_state state,
		enum weston_key_state_update update_state);

#define BTN_LEFT 0x110

struct control {
	struct weston_compositor *compositor;
	struct weston_seat seat;
	int fd;
	char line[4096];
	size_t used;
	/* What the outputs have shown, frame by frame: a maximised state may
	 * last only a few frames. */
	struct wl_listener output_created;
	int seen_w, seen_h, seen_maximized;
};

struct frame_watch {
	struct wl_listener frame;
	struct wl_listener destroy;
	struct control *control;
};

static void
now(struct control *c, struct timespec *ts)
{
	weston_compositor_get_time(ts);
	(void)c;
}

static struct weston_desktop_surface *
toplevel_of(struct weston_view *view)
{
	if (!view->surface || !weston_surface_is_desktop_surface(view->surface))
		return NULL;
	return weston_surface_get_desktop_surface(view->surface);
}

static void
note_frame(struct wl_listener *listener, void *data)
{
	struct frame_watch *fw = wl_container_of(listener, fw, frame);
	struct control *c = fw->control;
	struct weston_view *view;

	(void)data;
	wl_list_for_each(view, &c->compositor->view_list, link) {
		struct weston_desktop_surface *ds = toplevel_of(view);
		struct weston_geometry g;

		if (!ds)
			continue;
		g = weston_desktop_surface_get_geometry(ds);
		if (g.width > c->seen_w)
			c->seen_w = g.width;
		if (g.height > c->seen_h)
			c->seen_h = g.height;
		if (weston_desktop_surface_get_maximized(ds))
			c->seen_maximized = 1;
	}
}

static void
unwatch_output(struct wl_listener *listener, void *data)
{
	struct frame_watch *fw = wl_container_of(listener, fw, destroy);

	(void)data;
	wl_list_remove(&fw->frame.link);
	wl_list_remove(&fw->destroy.link);
	free(fw);
}

static void
watch_output(struct control *c, struct weston_output *output)
{
	struct frame_watch *fw = calloc(1, sizeof *fw);

	if (!fw)
		return;
	fw->control = c;
	fw->frame.notify = note_frame;
	fw->destroy.notify = unwatch_output;
	wl_signal_add(&output->frame_signal, &fw->frame);
	wl_signal_add(&output->destroy_signal, &fw->destroy);
}

static void
output_created(struct wl_listener *listener, void *data)
{
	struct control *c = wl_container_of(listener, c, output_created);

	watch_output(c, data);
}

static FILE *
open_answer(const char *path, char *part, size_t len)
{
	snprintf(part, len, "%s.part", path);
	return fopen(part, "w");
}

static void
close_answer(FILE *f, const char *part, const char *path)
{
	if (!f)
		return;
	fclose(f);
	rename(part, path);
}

static void
write_info(struct control *c, const char *path)
{
	char part[4200];
	FILE *f = open_answer(path, part, sizeof part);
	struct weston_view *view;

	if (!f)
		return;
	wl_list_for_each(view, &c->compositor->view_list, link) {
		struct weston_desktop_surface *ds = toplevel_of(view);
		struct weston_geometry g;

		if (!ds)
			continue;
		g = weston_desktop_surface_get_geometry(ds);
		fprintf(f, "%d %d %d %d %d %d %d %d %d\n",
			(int)view->geometry.x, (int)view->geometry.y,
			view->surface->width, view->surface->height,
			g.x, g.y, g.width, g.height,
			weston_desktop_surface_get_maximized(ds) ? 1 : 0);
	}
	fprintf(f, "seen %d %d %d\n", c->seen_w, c->seen_h, c->seen_maximized);
	close_answer(f, part, path);
}

static void
write_shot(struct control *c, const char *path)
{
	char part[4200];
	struct weston_view *view;

	wl_list_for_each(view, &c->compositor->view_list, link) {
		struct weston_surface *s = view->surface;
		size_t size;
		void *pixels;
		FILE *f;

		if (!toplevel_of(view) || s->width <= 0 || s->height <= 0)
			continue;
		size = (size_t)s->width * s->height * 4;
		pixels = malloc(size);
		if (!pixels)
			return;
		if (weston_surface_copy_content(s, pixels, size, 0, 0,
						s->width, s->height) == 0) {
			f = open_answer(path, part, sizeof part);
			if (f) {
				fprintf(f, "%d %d\n", s->width, s->height);
				fwrite(pixels, 1, size, f);
				close_answer(f, part, path);
			}
		}
		free(pixels);
		return;
	}
}

static void
close_all(struct control *c)
{
	struct weston_view *view;

	wl_list_for_each(view, &c->compositor->view_list, link) {
		struct weston_desktop_surface *ds = toplevel_of(view);
		if (ds)
			weston_desktop_surface_close(ds);
	}
}

static void
size_all(struct control *c, int32_t width, int32_t height)
{
	struct weston_view *view;

	wl_list_for_each(view, &c->compositor->view_list, link) {
		struct weston_desktop_surface *ds = toplevel_of(view);
		if (ds)
			weston_desktop_surface_set_size(ds, width, height);
	}
}

static void
press_keys(struct control *c, char *codes)
{
	uint32_t keys[8];
	int n = 0, i;
	struct timespec ts;
	char *tok, *save = NULL;

	for (tok = strtok_r(codes, " ", &save); tok && n < 8;
	     tok = strtok_r(NULL, " ", &save))
		keys[n++] = (uint32_t)strtoul(tok, NULL, 10);
	for (i = 0; i < n; i++) {
		now(c, &ts);
		notify_key(&c->seat, &ts, keys[i], WL_KEYBOARD_KEY_STATE_PRESSED,
			   STATE_UPDATE_AUTOMATIC);
	}
	for (i = n - 1; i >= 0; i--) {
		now(c, &ts);
		notify_key(&c->seat, &ts, keys[i], WL_KEYBOARD_KEY_STATE_RELEASED,
			   STATE_UPDATE_AUTOMATIC);
	}
}

static void
run_command(struct control *c, char *cmd)
{
	struct timespec ts;
	double x, y;
	int w, h;

	now(c, &ts);
	if (sscanf(cmd, "move %lf %lf", &x, &y) == 2) {
		notify_motion_absolute(&c->seat, &ts, x, y);
		notify_pointer_frame(&c->seat);
	} else if (strcmp(cmd, "down") == 0 || strcmp(cmd, "up") == 0) {
		notify_button(&c->seat, &ts, BTN_LEFT,
			      cmd[0] == 'd' ? WL_POINTER_BUTTON_STATE_PRESSED
					    : WL_POINTER_BUTTON_STATE_RELEASED);
		notify_pointer_frame(&c->seat);
	} else if (strncmp(cmd, "key ", 4) == 0) {
		press_keys(c, cmd + 4);
	} else if (strcmp(cmd, "forget") == 0) {
		c->seen_w = c->seen_h = c->seen_maximized = 0;
	} else if (sscanf(cmd, "size %d %d", &w, &h) == 2) {
		size_all(c, w, h);
	} else if (strcmp(cmd, "close") == 0) {
		close_all(c);
	} else if (strncmp(cmd, "info ", 5) == 0) {
		write_info(c, cmd + 5);
	} else if (strncmp(cmd, "shot ", 5) == 0) {
		write_shot(c, cmd + 5);
	}
}

static int
on_readable(int fd, uint32_t mask, void *data)
{
	struct control *c = data;
	ssize_t n;
	char *nl;

	(void)mask;
	n = read(fd, c->line + c->used, sizeof c->line - 1 - c->used);
	if (n <= 0)
		return 0;
	c->used += (size_t)n;
	c->line[c->used] = '\0';
	while ((nl = strchr(c->line, '\n'))) {
		*nl = '\0';
		run_command(c, c->line);
		c->used -= (size_t)(nl + 1 - c->line);
		memmove(c->line, nl + 1, c->used + 1);
	}
	if (c->used == sizeof c->line - 1)
		c->used = 0; /* an endless line: drop it */
	return 0;
}

WL_EXPORT int
wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
	const char *path = getenv("VEMKO_WESTON_CONTROL");
	struct weston_output *output;
	struct control *c;

	(void)argc;
	(void)argv;
	if (!path)
		return -1;
	c = calloc(1, sizeof *c);
	if (!c)
		return -1;
	c->compositor = compositor;
	/* Read-write, so that the FIFO never reports an end when a writer
	 * closes it. */
	c->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
	if (c->fd < 0) {
		free(c);
		return -1;
	}
	wl_list_for_each(output, &compositor->output_list, link)
		watch_output(c, output);
	c->output_created.notify = output_created;
	wl_signal_add(&compositor->output_created_signal, &c->output_created);

	weston_seat_init(&c->seat, compositor, "control");
	weston_seat_init_pointer(&c->seat);
	weston_seat_init_keyboard(&c->seat, NULL);
	wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display),
			     c->fd, WL_EVENT_READABLE, on_readable, c);
	return 0;
}
