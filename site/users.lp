<%
-- Users, for administrators: the groups, the users of the chosen group
-- (?GroupID=, all without one) and the user chosen (?id=, "-1" a new
-- user) in its form, where it is saved or deleted.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg
frame.TakeLogin()
frame.Header{title = msg("SiteUsersTitle")}
if not frame.IsAdmin() then
  Response.Write(msg("SiteAdminOnly"))
  sv:Login()
else
  local book = qvTome.Book()
  local group = Request.Item("GroupID")
  local here = "users.lp?lang=" .. frame.choice %>
<nav class="qvAdminNav">
  <a href="<%= here %>"><%= msg("SiteAllUsers") %></a> |
  <a href="<%= here %>&amp;id=-1&amp;GroupID=<%= Server.HTMLEncode(Server.URLEncode(group)) %>"><%= msg("SiteNewUser") %></a> |
  <a href="groups.lp?lang=<%= frame.choice %>"><%= msg("SiteGroupsTitle") %></a>
</nav>
<% if Request.Item("id") ~= "" then %>
<section class="qvPage qvUserForm">
<% book:EditUser() %>
</section>
<% end %>
<section class="qvUserList">
<% book:ListUsers('<img src="' .. sv.vImageDir .. 'mark_page.gif" width="16" height="16" alt=""> ') %>
</section>
<% end %>

<% frame.Footer() %>
